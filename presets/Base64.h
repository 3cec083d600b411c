#pragma once

// Base64 with the standard alphabet and padding (RFC 4648 section 4), no line
// breaks. The decoder is strict: only a last group may carry padding, and
// nothing outside the alphabet is accepted.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace elvarossine::presets {

std::string Base64Encode(std::span<const std::uint8_t> bytes);

// Clears bytes, then decodes. False when the text is not strict Base64; the
// bytes are then meaningless. The empty text is valid and gives no bytes.
bool Base64Decode(std::string_view text, std::vector<std::uint8_t>& bytes);

} // namespace elvarossine::presets
