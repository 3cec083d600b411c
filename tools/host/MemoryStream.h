/*
 * Declares a reference-counted stream whose plug-in side works through the two Steinberg
 * interfaces, while host code inspects or rewinds it directly. Both sides share the same position,
 * so after a plug-in has written, the host must rewind before the bytes can be read from the
 * start.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "pluginterfaces/base/ibstream.h"
#include "tools/host/RefCount.h"
#include "tools/host/Vst3Ptr.h"

namespace elvarossine::host {

// A growable in-memory IBStream, as hosts hand to getState/setState.
class MemoryStream final : public Steinberg::IBStream, public Steinberg::ISizeableStream {
 public:
  static Vst3Ptr<MemoryStream> Create(std::vector<std::uint8_t> bytes = {});

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  ELV_HOST_REFCOUNT_METHODS

  Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes,
                                     Steinberg::int32* numBytesRead) override;
  Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                      Steinberg::int32* numBytesWritten) override;
  Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode,
                                     Steinberg::int64* result) override;
  Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override;
  Steinberg::tresult PLUGIN_API getStreamSize(Steinberg::int64& size) override;
  Steinberg::tresult PLUGIN_API setStreamSize(Steinberg::int64 size) override;

  // Refers to the live buffer: later writes or size changes show through it, and it must not
  // outlive the stream.
  const std::vector<std::uint8_t>& Bytes() const { return mBytes; }
  std::int64_t Position() const { return mPosition; }
  void Rewind() { mPosition = 0; }

 private:
  explicit MemoryStream(std::vector<std::uint8_t> bytes) : mBytes(std::move(bytes)) {}
  // Private, so outside code can neither delete a stream nor place one on the stack.
  ~MemoryStream() = default;

  RefCount mRefs;
  std::vector<std::uint8_t> mBytes;
  std::int64_t mPosition = 0;
};

}  // namespace elvarossine::host
