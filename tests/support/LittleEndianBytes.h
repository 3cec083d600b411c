#pragma once
// Reading and patching little-endian fields of a byte block (state chunks, host streams), so
// that tests can check and damage a layout offset by offset.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace elv_test {

using Bytes = std::vector<std::uint8_t>;

inline std::int32_t Int32At(const Bytes& bytes, std::size_t offset) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < 4; ++i)
    bits |= static_cast<std::uint32_t>(bytes.at(offset + i)) << (8 * i);
  return static_cast<std::int32_t>(bits);
}

inline double Float64At(const Bytes& bytes, std::size_t offset) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 8; ++i)
    bits |= static_cast<std::uint64_t>(bytes.at(offset + i)) << (8 * i);
  return std::bit_cast<double>(bits);
}

inline void SetInt32At(Bytes& bytes, std::size_t offset, std::int32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    bytes.at(offset + i) = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

inline void AppendInt32(Bytes& bytes, std::int32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

} // namespace elv_test
