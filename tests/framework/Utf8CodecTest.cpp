// The program's one UTF-8 decoder: well-formed sequences of every length, and each kind of
// malformed sequence turned into U+FFFD with the right number of bytes consumed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Utf16Text.h"
#include "framework/Utf8Codec.h"

namespace {

struct DecodeCase {
  const char* what;
  std::string bytes;
  std::vector<char32_t> expected;
};

const DecodeCase kDecodeCases[] = {
    {"ASCII", "a/", {U'a', U'/'}},
    {"two bytes", "\xC3\xA9", {0xE9}},
    {"three bytes", "\xE2\x88\x92", {0x2212}},
    {"four bytes", "\xF0\x9D\x84\x9E", {0x1D11E}},
    {"overlong slash", "\xC0\xAFx", {0xFFFD, U'x'}},
    {"overlong three-byte form", "\xE0\x80\xAF", {0xFFFD}},
    {"lone high surrogate", "\xED\xA0\x80z", {0xFFFD, U'z'}},
    {"lone low surrogate", "\xED\xB0\x80", {0xFFFD}},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD}},
    {"stray continuation byte", "\x80" "a", {0xFFFD, U'a'}},
    {"invalid lead byte", "\xFF" "a", {0xFFFD, U'a'}},
    // The byte that breaks a sequence starts the next one.
    {"sequence broken by ASCII", "\xE2\x88" "a", {0xFFFD, U'a'}},
    {"sequence cut at the end", "a\xE2\x88", {U'a', 0xFFFD}},
};

TEST(Utf8Codec, DecodesWellFormedAndReplacesMalformedSequences) {
  for (const DecodeCase& c : kDecodeCases) {
    std::vector<char32_t> got;
    std::size_t i = 0;
    while (i < c.bytes.size()) {
      char32_t cp = 0;
      const bool ok = iplug::DecodeUtf8(c.bytes, i, cp);
      EXPECT_EQ(ok, cp != 0xFFFD) << c.what;
      got.push_back(cp);
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST(Utf8Codec, EncodesWhatItDecodesAndSkipsInvalidCodePoints) {
  for (const char32_t cp : {char32_t{0x41}, char32_t{0xE9}, char32_t{0x2212}, char32_t{0x1D11E}, char32_t{0x10FFFF}}) {
    std::string text;
    iplug::AppendUtf8(text, cp);
    std::size_t i = 0;
    char32_t back = 0;
    ASSERT_TRUE(iplug::DecodeUtf8(text, i, back)) << static_cast<unsigned>(cp);
    EXPECT_EQ(back, cp);
    EXPECT_EQ(i, text.size());
  }
  std::string text;
  iplug::AppendUtf8(text, 0xD800);
  iplug::AppendUtf8(text, 0x110000);
  EXPECT_TRUE(text.empty());
}

TEST(Utf8Codec, Utf16ConversionReportsACut) {
  char16_t buffer[4];
  EXPECT_TRUE(iplug::Utf8ToUtf16("abc", buffer, 4));
  EXPECT_FALSE(iplug::Utf8ToUtf16("abcd", buffer, 4));
  EXPECT_EQ(iplug::Utf16ToUtf8(buffer, 4), "abc");
}

}  // namespace
