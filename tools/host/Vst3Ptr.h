#pragma once

#include <utility>

#include "pluginterfaces/base/funknown.h"

namespace elvarossine::host {

// Holds exactly one reference to a VST3 object and gives it back when it goes away.
template <class T>
class Vst3Ptr {
 public:
  Vst3Ptr() = default;
  Vst3Ptr(const Vst3Ptr& other) : mPtr(other.mPtr) {
    if (mPtr) mPtr->addRef();
  }
  Vst3Ptr(Vst3Ptr&& other) noexcept : mPtr(std::exchange(other.mPtr, nullptr)) {}
  Vst3Ptr& operator=(Vst3Ptr other) noexcept {
    std::swap(mPtr, other.mPtr);
    return *this;
  }
  ~Vst3Ptr() { Reset(); }

  // Takes over a reference the caller already owns (a fresh object, createInstance, queryInterface).
  static Vst3Ptr Adopt(T* ptr) {
    Vst3Ptr result;
    result.mPtr = ptr;
    return result;
  }
  // Adds a reference of its own.
  static Vst3Ptr Share(T* ptr) {
    if (ptr) ptr->addRef();
    return Adopt(ptr);
  }

  void Reset() {
    if (T* old = std::exchange(mPtr, nullptr)) old->release();
  }
  T* Get() const { return mPtr; }
  T* operator->() const { return mPtr; }
  explicit operator bool() const { return mPtr != nullptr; }

 private:
  T* mPtr = nullptr;
};

}  // namespace elvarossine::host
