/*
 * Queries the host context for REAPER's extension and collects the interface and its track
 * functions in one record. A failed query returns the record with its members still null.
 */
#include "plugin/ReaperHost.h"

namespace elvarossine::plugin {

namespace {

template <typename Func>
Func LookUp(IReaperHostApplication& host, const char* name) {
  // The compiler cannot check this cast: Func has to match the real function's signature exactly.
  return reinterpret_cast<Func>(host.getReaperApi(name));
}

} // namespace

ReaperHost TakeReaperHost(Steinberg::FUnknown* context) {
  ReaperHost result;
  if (context == nullptr)
    return result;
  void* found = nullptr;
  if (context->queryInterface(IReaperHostApplication::iid, &found) != Steinberg::kResultOk || found == nullptr)
    return result;
  // owned takes over the reference queryInterface added instead of adding another, which would
  // never be released.
  result.host = Steinberg::owned(static_cast<IReaperHostApplication*>(found));
  result.GetSetMediaTrackInfo_String =
      LookUp<ReaperHost::GetSetMediaTrackInfoStringFunc>(*result.host, "GetSetMediaTrackInfo_String");
  result.GetMediaTrackInfo_Value = LookUp<ReaperHost::GetMediaTrackInfoValueFunc>(*result.host, "GetMediaTrackInfo_Value");
  result.ColorFromNative = LookUp<ReaperHost::ColorFromNativeFunc>(*result.host, "ColorFromNative");
  return result;
}

} // namespace elvarossine::plugin
