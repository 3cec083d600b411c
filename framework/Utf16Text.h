#pragma once
// UTF-8 <-> UTF-16 for VST3 strings (String128 and the factory's wide fields are UTF-16 on every
// platform). Invalid UTF-8 bytes become U+FFFD; nothing depends on wchar_t.

#include <cstddef>
#include <string>
#include <string_view>

namespace iplug {

// Writes the text into out[0..capacity) with truncation and zero fill; always terminated.
// Returns false when the text had to be cut (a surrogate pair is never cut in half).
bool Utf8ToUtf16(std::string_view utf8, char16_t* out, std::size_t capacity);

// Reads at most maxChars UTF-16 units up to the first zero. Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const char16_t* text, std::size_t maxChars);

// Copies the text into out[0..capacity) with truncation and zero fill; always terminated.
void CopyAsciiField(std::string_view text, char* out, std::size_t capacity);

} // namespace iplug
