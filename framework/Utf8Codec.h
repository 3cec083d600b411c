#pragma once
// The one UTF-8 decoder and encoder of the program: VST3 strings, typed text and the offline
// host's strings all go through these, so a malformed byte sequence means the same everywhere.

#include <cstddef>
#include <string>
#include <string_view>

namespace iplug {

// Decodes the code point that starts at text[i] and moves i past it. A malformed sequence (a
// stray continuation or invalid lead byte, a sequence cut short, an overlong form, a surrogate,
// a value beyond U+10FFFF) gives U+FFFD and false; i then stands after the bytes that belonged
// to it, so the next byte that could start a sequence is read next. i must be inside text.
bool DecodeUtf8(std::string_view text, std::size_t& i, char32_t& cp);

// Appends the code point in UTF-8; surrogates and values beyond U+10FFFF append nothing.
void AppendUtf8(std::string& out, char32_t cp);

} // namespace iplug
