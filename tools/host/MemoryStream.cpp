/*
 * Holds a byte vector and one position shared by reading and writing, and exposes them to plug-ins
 * as a seekable, resizable stream. Reads stop at the end of the bytes, while writes overwrite and
 * then grow them. Seeking changes only the position, which may lie past the end but stays within 0
 * and the size limit.
 */
#include "tools/host/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "tools/host/InterfaceIds.h"

namespace elvarossine::host {

using Steinberg::int32;
using Steinberg::int64;
using Steinberg::tresult;

namespace {
// Plug-in state is small; a stream far beyond this is a fault, not a state.
constexpr int64 kMaxStreamSize = std::numeric_limits<int32>::max();
}  // namespace

Vst3Ptr<MemoryStream> MemoryStream::Create(std::vector<std::uint8_t> bytes) {
  return Vst3Ptr<MemoryStream>::Adopt(new MemoryStream(std::move(bytes)));
}

tresult PLUGIN_API MemoryStream::queryInterface(const Steinberg::TUID iid, void** obj) {
  if (!obj) return Steinberg::kInvalidArgument;
  *obj = nullptr;
  // FUnknown is reachable through both bases, so one of them has to be picked. Answering with the
  // IBStream side each time gives callers one stable identity pointer.
  if (SameIid(iid, Steinberg::FUnknown_iid) || SameIid(iid, Steinberg::IBStream_iid)) {
    *obj = static_cast<Steinberg::IBStream*>(this);
  } else if (SameIid(iid, Steinberg::ISizeableStream_iid)) {
    *obj = static_cast<Steinberg::ISizeableStream*>(this);
  } else {
    return Steinberg::kNoInterface;
  }
  addRef();
  return Steinberg::kResultOk;
}

tresult PLUGIN_API MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
  // Cleared before validation, so a rejected call reports 0 bytes instead of a stale count.
  if (numBytesRead) *numBytesRead = 0;
  if (numBytes < 0 || (!buffer && numBytes > 0)) return Steinberg::kInvalidArgument;
  // After a seek past the end the difference is negative, and the clamp turns it into an empty
  // read. With 10 bytes and position 8, a request for 4 copies 2 and still returns kResultOk, so a
  // short read shows only in numBytesRead.
  const int64 available = std::max<int64>(0, static_cast<int64>(mBytes.size()) - mPosition);
  const int64 count = std::min<int64>(numBytes, available);
  if (count > 0) std::memcpy(buffer, mBytes.data() + mPosition, static_cast<std::size_t>(count));
  mPosition += count;
  if (numBytesRead) *numBytesRead = static_cast<int32>(count);
  return Steinberg::kResultOk;
}

tresult PLUGIN_API MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
  if (numBytesWritten) *numBytesWritten = 0;
  if (numBytes < 0 || (!buffer && numBytes > 0)) return Steinberg::kInvalidArgument;
  const int64 end = mPosition + numBytes;
  // Tested before anything changes, so a refused write leaves bytes and position as they were.
  if (end > kMaxStreamSize) return Steinberg::kOutOfMemory;
  // resize fills any gap with zeros: with 4 bytes and position 10, writing 2 gives size 12 and
  // zeros at 4 to 9.
  if (end > static_cast<int64>(mBytes.size())) mBytes.resize(static_cast<std::size_t>(end));
  if (numBytes > 0) std::memcpy(mBytes.data() + mPosition, buffer, static_cast<std::size_t>(numBytes));
  mPosition = end;
  if (numBytesWritten) *numBytesWritten = numBytes;
  return Steinberg::kResultOk;
}

tresult PLUGIN_API MemoryStream::seek(int64 pos, int32 mode, int64* result) {
  int64 base = 0;
  switch (mode) {
    case Steinberg::IBStream::kIBSeekSet: base = 0; break;
    case Steinberg::IBStream::kIBSeekCur: base = mPosition; break;
    case Steinberg::IBStream::kIBSeekEnd: base = static_cast<int64>(mBytes.size()); break;
    default: return Steinberg::kInvalidArgument;
  }
  const int64 target = base + pos;
  if (target < 0 || target > kMaxStreamSize) return Steinberg::kInvalidArgument;
  mPosition = target;
  if (result) *result = mPosition;
  return Steinberg::kResultOk;
}

tresult PLUGIN_API MemoryStream::tell(int64* pos) {
  if (!pos) return Steinberg::kInvalidArgument;
  *pos = mPosition;
  return Steinberg::kResultOk;
}

tresult PLUGIN_API MemoryStream::getStreamSize(int64& size) {
  size = static_cast<int64>(mBytes.size());
  return Steinberg::kResultOk;
}

tresult PLUGIN_API MemoryStream::setStreamSize(int64 size) {
  if (size < 0 || size > kMaxStreamSize) return Steinberg::kInvalidArgument;
  mBytes.resize(static_cast<std::size_t>(size));
  // Shrinking pulls the position back to the new end; growing leaves it in place.
  mPosition = std::min<int64>(mPosition, size);
  return Steinberg::kResultOk;
}

}  // namespace elvarossine::host
