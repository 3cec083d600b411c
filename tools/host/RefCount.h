#pragma once

#include <atomic>
#include <cstdint>

namespace elvarossine::host {

// The reference count of a host-side VST3 object; the object deletes itself when it reaches 0.
class RefCount {
 public:
  std::uint32_t Add() { return mCount.fetch_add(1, std::memory_order_relaxed) + 1; }
  std::uint32_t Drop() { return mCount.fetch_sub(1, std::memory_order_acq_rel) - 1; }

 private:
  std::atomic<std::uint32_t> mCount{1};
};

// addRef/release for a class with a RefCount member named mRefs.
#define ELV_HOST_REFCOUNT_METHODS                                                  \
  ::Steinberg::uint32 PLUGIN_API addRef() override { return mRefs.Add(); }        \
  ::Steinberg::uint32 PLUGIN_API release() override {                             \
    const ::Steinberg::uint32 left = mRefs.Drop();                                \
    if (left == 0) delete this;                                                   \
    return left;                                                                  \
  }

}  // namespace elvarossine::host
