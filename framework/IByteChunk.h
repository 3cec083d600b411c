#pragma once
// A growable block of bytes with little-endian values, used for plug-in state,
// presets and anything else that needs a defined byte order on disk.
// Not thread-safe; every user owns its chunk.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace iplug {

class IByteChunk {
public:
  IByteChunk() = default;

  // Appends one arithmetic value in little-endian order; returns the new size.
  template <typename T>
  int Put(const T* pVal) {
    static_assert(std::is_arithmetic_v<T>, "Put takes plain numbers");
    unsigned char bytes[sizeof(T)];
    ToLittleEndian(pVal, bytes, sizeof(T));
    return PutBytes(bytes, static_cast<int>(sizeof(T)));
  }

  // Reads one value at startPos; returns the position after it, or -1 when too few bytes remain
  // (the value is then left unchanged).
  template <typename T>
  int Get(T* pVal, int startPos) const {
    static_assert(std::is_arithmetic_v<T>, "Get takes plain numbers");
    unsigned char bytes[sizeof(T)];
    const int next = GetBytes(bytes, static_cast<int>(sizeof(T)), startPos);
    if (next < 0)
      return -1;
    FromLittleEndian(bytes, pVal, sizeof(T));
    return next;
  }

  // Appends size raw bytes; returns the new size. A null pointer or a size below 1 appends nothing.
  int PutBytes(const void* pData, int size);
  // Copies size bytes from startPos; returns the position after them, or -1 when they are not there.
  int GetBytes(void* pDest, int size, int startPos) const;

  // A text as an int32 byte count followed by its bytes (no terminator).
  int PutStr(std::string_view str);
  // Reads a text written by PutStr; -1 when the count is negative or the bytes are missing.
  int GetStr(std::string& str, int startPos) const;

  // Appends the whole of another chunk.
  int PutChunk(const IByteChunk& other);

  int Size() const { return static_cast<int>(mBytes.size()); }
  // Sets the size; new bytes are zero. Returns the new size (a negative size counts as 0).
  int Resize(int newSize);
  void Clear() { mBytes.clear(); }
  bool IsEqual(const IByteChunk& other) const { return mBytes == other.mBytes; }

  unsigned char* GetData() { return mBytes.empty() ? nullptr : mBytes.data(); }
  const unsigned char* GetData() const { return mBytes.empty() ? nullptr : mBytes.data(); }

private:
  static void ToLittleEndian(const void* value, unsigned char* out, std::size_t size);
  static void FromLittleEndian(const unsigned char* in, void* value, std::size_t size);

  std::vector<unsigned char> mBytes;
};

} // namespace iplug
