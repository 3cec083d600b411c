/*
 * Checks the Base64 encoder and its strict decoder against known pairs, round trips and malformed
 * text. The decoder reports failure through its return value and delivers the bytes through an
 * output vector, which some tests fill beforehand to see that old content is replaced. Decoding is
 * stricter about form than about content: wrong length, padding or characters are refused, while
 * unused bits in the last character are let through.
 */
#include "presets/Base64.h"

#include <gtest/gtest.h>

#include <random>

namespace elvarossine::presets {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(Base64, EncodesTheStandardVectors)
{
    // Lengths 0 to 6 cover the three possible endings: no pad, one pad and two.
    const std::pair<std::string_view, std::string_view> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64Encode(Bytes(plain)), encoded) << plain;
        // Old bytes that must be gone afterwards; a decoder that appended would fail.
        std::vector<std::uint8_t> decoded{1, 2, 3};
        EXPECT_TRUE(Base64Decode(encoded, decoded)) << encoded;
        EXPECT_EQ(decoded, Bytes(plain)) << encoded;
    }
}

TEST(Base64, UsesPlusAndSlashAndReproducesEveryByte)
{
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<std::uint8_t>(i);
    const std::string text = Base64Encode(all);
    // These two characters stand for 62 and 63, where the URL-safe alphabet has '-' and '_'.
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(Base64Decode(text, back));
    EXPECT_EQ(back, all);
}

TEST(Base64, RandomRoundTripsOfEveryLengthUpToFifty)
{
    // The fixed seed yields the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (std::size_t length = 0; length <= 50; ++length) {
        std::vector<std::uint8_t> bytes(length);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(random());
        const std::string text = Base64Encode(bytes);
        EXPECT_EQ(text.size() % 4, 0u);
        std::vector<std::uint8_t> back;
        ASSERT_TRUE(Base64Decode(text, back)) << length;
        EXPECT_EQ(back, bytes) << length;
    }
}

TEST(Base64, StrictDecoderRefusesMalformedText)
{
    const std::string_view bad[] = {
        "Zg=",       // length not a multiple of four
        "Zm9",       //
        "Zm=v",      // pad in the third place, data in the fourth
        "Z===",      // one data character and three pads
        "====",      //
        "Zg==Zm9v",  // pad before the last group
        "Zm9v Zm9v", // blank between groups
        "Zm9v\nZm9v",
        "Zm9-",      // URL-safe alphabet
        "Zm9_",
        "Zm9v\r\n",
        "Zm9\xC3",
    };
    for (const std::string_view text : bad) {
        std::vector<std::uint8_t> bytes;
        // Only the refusal is checked; the content of the vector after a failure is left open.
        EXPECT_FALSE(Base64Decode(text, bytes)) << text;
    }
}

TEST(Base64, SurplusBitsOfTheLastCharacterAreIgnored)
{
    std::vector<std::uint8_t> bytes;
    // 'g' is 100000 and 'h' is 100001 in binary. With two pads only the upper two bits of that
    // character count, so both give 0x66, "f".
    ASSERT_TRUE(Base64Decode("Zh==", bytes));  // "Zg==" with a surplus bit set
    EXPECT_EQ(bytes, Bytes("f"));
    // The same with one pad: '8' is 111100 and '9' is 111101, and only the upper four bits count.
    ASSERT_TRUE(Base64Decode("Zm9=", bytes));
    EXPECT_EQ(bytes, Bytes("fo"));
}

TEST(Base64, EmptyTextIsValidAndGivesNoBytes)
{
    std::vector<std::uint8_t> bytes{7};
    EXPECT_TRUE(Base64Decode("", bytes));
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace elvarossine::presets
