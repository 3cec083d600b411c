/*
 * Appends numbers, raw bytes and texts to one byte vector and reads them back by position. Each
 * successful read returns the position for the next, so values must be read in the order they were
 * written. Appends and reads all pass through PutBytes and GetBytes, which hold the size and
 * bounds checks.
 */
#include "framework/IByteChunk.h"

#include <bit>
#include <cstring>
#include <limits>

namespace iplug {

void IByteChunk::ToLittleEndian(const void* value, unsigned char* out, std::size_t size) {
  std::memcpy(out, value, size);
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = 0; i < size / 2; ++i)
      std::swap(out[i], out[size - 1 - i]);
  }
}

void IByteChunk::FromLittleEndian(const unsigned char* in, void* value, std::size_t size) {
  // Holds the widest value accepted here, so size must not exceed 16.
  unsigned char tmp[16];
  std::memcpy(tmp, in, size);
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = 0; i < size / 2; ++i)
      std::swap(tmp[i], tmp[size - 1 - i]);
  }
  std::memcpy(value, tmp, size);
}

int IByteChunk::PutBytes(const void* pData, int size) {
  if (pData == nullptr || size <= 0)
    return Size();
  // Sizes and positions are int, so an append that would pass the int maximum is dropped whole and
  // the old size is returned.
  if (mBytes.size() + static_cast<std::size_t>(size) > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return Size();
  const auto* p = static_cast<const unsigned char*>(pData);
  mBytes.insert(mBytes.end(), p, p + size);
  return Size();
}

int IByteChunk::GetBytes(void* pDest, int size, int startPos) const {
  if (startPos < 0 || size < 0 || pDest == nullptr)
    return -1;
  const auto start = static_cast<std::size_t>(startPos);
  // Checking start first keeps the subtraction from wrapping below zero. A read of zero bytes
  // exactly at the end succeeds and returns startPos.
  if (start > mBytes.size() || static_cast<std::size_t>(size) > mBytes.size() - start)
    return -1;
  if (size > 0)
    std::memcpy(pDest, mBytes.data() + start, static_cast<std::size_t>(size));
  return startPos + size;
}

int IByteChunk::PutStr(std::string_view str) {
  if (str.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
    return Size();
  const int32_t n = static_cast<int32_t>(str.size());
  // The count goes first so that GetStr knows the length: "abc" takes 7 bytes, 4 for the count and
  // 3 for the text.
  Put(&n);
  return PutBytes(str.data(), n);
}

int IByteChunk::GetStr(std::string& str, int startPos) const {
  int32_t n = 0;
  int pos = Get(&n, startPos);
  if (pos < 0 || n < 0)
    return -1;
  // The stored count is checked before the assignment, so a failed read leaves str unchanged.
  if (static_cast<std::size_t>(n) > mBytes.size() - static_cast<std::size_t>(pos))
    return -1;
  str.assign(reinterpret_cast<const char*>(mBytes.data()) + pos, static_cast<std::size_t>(n));
  return pos + n;
}

int IByteChunk::PutChunk(const IByteChunk& other) {
  return PutBytes(other.GetData(), other.Size());
}

int IByteChunk::Resize(int newSize) {
  mBytes.resize(newSize > 0 ? static_cast<std::size_t>(newSize) : 0u, 0);
  return Size();
}

} // namespace iplug
