/*
 * Implements the VST 3 attribute list on the host side as one map from id to a variant of integer,
 * float, UTF-16 text or bytes. An id holds a single value, so setting it again replaces the old
 * one even if the type differs. Getters do not convert: a missing id or another type gives
 * kResultFalse and leaves the outputs untouched.
 */
#include "tools/host/AttributeList.h"

#include <algorithm>
#include <cstring>

#include "tools/host/InterfaceIds.h"
#include "tools/host/Utf16.h"

namespace elvarossine::host {

using Steinberg::tresult;

Vst3Ptr<AttributeList> AttributeList::Create() { return Vst3Ptr<AttributeList>::Adopt(new AttributeList()); }

tresult PLUGIN_API AttributeList::queryInterface(const Steinberg::TUID iid, void** obj) {
  if (!obj) return Steinberg::kInvalidArgument;
  *obj = nullptr;
  if (!SameIid(iid, Steinberg::FUnknown_iid) && !SameIid(iid, Steinberg::Vst::IAttributeList_iid))
    return Steinberg::kNoInterface;
  *obj = static_cast<Steinberg::Vst::IAttributeList*>(this);
  // The pointer handed out carries its own reference, which the caller must release.
  addRef();
  return Steinberg::kResultOk;
}

tresult PLUGIN_API AttributeList::setInt(AttrID id, Steinberg::int64 value) {
  if (!id) return Steinberg::kInvalidArgument;
  mValues[id] = value;
  return Steinberg::kResultOk;
}

tresult PLUGIN_API AttributeList::getInt(AttrID id, Steinberg::int64& value) {
  // A null id is treated as not found here, whereas the setters report it as an invalid argument.
  auto it = id ? mValues.find(id) : mValues.end();
  if (it == mValues.end() || !std::holds_alternative<Steinberg::int64>(it->second)) return Steinberg::kResultFalse;
  value = std::get<Steinberg::int64>(it->second);
  return Steinberg::kResultOk;
}

tresult PLUGIN_API AttributeList::setFloat(AttrID id, double value) {
  if (!id) return Steinberg::kInvalidArgument;
  mValues[id] = value;
  return Steinberg::kResultOk;
}

tresult PLUGIN_API AttributeList::getFloat(AttrID id, double& value) {
  auto it = id ? mValues.find(id) : mValues.end();
  if (it == mValues.end() || !std::holds_alternative<double>(it->second)) return Steinberg::kResultFalse;
  value = std::get<double>(it->second);
  return Steinberg::kResultOk;
}

tresult PLUGIN_API AttributeList::setString(AttrID id, const Steinberg::Vst::TChar* string) {
  if (!id || !string) return Steinberg::kInvalidArgument;
  std::u16string text;
  // Copies up to the first zero unit, so the list does not depend on the caller's buffer
  // afterwards.
  for (const auto* p = string; *p; ++p) text += static_cast<char16_t>(*p);
  mValues[id] = std::move(text);
  return Steinberg::kResultOk;
}

tresult PLUGIN_API AttributeList::getString(AttrID id, Steinberg::Vst::TChar* string, Steinberg::uint32 sizeInBytes) {
  auto it = id ? mValues.find(id) : mValues.end();
  if (it == mValues.end() || !std::holds_alternative<std::u16string>(it->second)) return Steinberg::kResultFalse;
  // The size is given in bytes, not characters: 8 bytes hold 4 units.
  const std::size_t capacity = sizeInBytes / sizeof(Steinberg::Vst::TChar);
  if (!string || capacity == 0) return Steinberg::kInvalidArgument;
  const auto& text = std::get<std::u16string>(it->second);
  // Keeps one unit for the terminator. "hello" read into 8 bytes becomes "hel", and the result is
  // still kResultOk.
  const std::size_t n = std::min(text.size(), capacity - 1);
  for (std::size_t i = 0; i < n; ++i) string[i] = static_cast<Steinberg::Vst::TChar>(text[i]);
  string[n] = 0;
  return Steinberg::kResultOk;
}

tresult PLUGIN_API AttributeList::setBinary(AttrID id, const void* data, Steinberg::uint32 sizeInBytes) {
  // Null data is allowed with size 0 and stores an empty value.
  if (!id || (!data && sizeInBytes > 0)) return Steinberg::kInvalidArgument;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  mValues[id] = std::vector<std::uint8_t>(bytes, bytes + sizeInBytes);
  return Steinberg::kResultOk;
}

tresult PLUGIN_API AttributeList::getBinary(AttrID id, const void*& data, Steinberg::uint32& sizeInBytes) {
  auto it = id ? mValues.find(id) : mValues.end();
  if (it == mValues.end() || !std::holds_alternative<std::vector<std::uint8_t>>(it->second))
    return Steinberg::kResultFalse;
  const auto& bytes = std::get<std::vector<std::uint8_t>>(it->second);
  // Points into the stored value without copying, so it holds only until this id is set again or
  // the list is destroyed.
  data = bytes.data();
  sizeInBytes = static_cast<Steinberg::uint32>(bytes.size());
  return Steinberg::kResultOk;
}

void AttributeList::SetText(const char* id, const std::string& utf8) {
  // UTF-16 never needs more units than UTF-8 needs bytes: four bytes become at most two units. The
  // extra element is for the terminator that setString looks for.
  std::vector<Steinberg::Vst::TChar> buffer(utf8.size() + 1);
  Utf8ToUtf16(utf8, buffer.data(), buffer.size());
  setString(id, buffer.data());
}

}  // namespace elvarossine::host
