#include "plugin/StateChunk.h"

#include "presets/FactoryPresets.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace elvarossine::plugin {
namespace {

constexpr std::size_t kParamCount = 45;

// Gives -7.0, -5.75, -4.5 and so on. The values are distinct and exact in binary, so a swapped or
// shifted value is noticed.
std::vector<double> SampleValues(std::size_t count)
{
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = static_cast<double>(i) * 1.25 - 7.0;
    return values;
}

// The version and the three flags keep the record's initial values, which the layout test sees
// written as 2 and 0.
StateChunk LiveVocalsChunk()
{
    StateChunk chunk;
    chunk.theme = 3;
    chunk.editorWidth = 880;
    chunk.editorHeight = 628;
    chunk.presetName = "Live vocals";
    chunk.values = SampleValues(kParamCount);
    return chunk;
}

// Builds the number from single bytes, lowest first, so the result does not depend on the byte
// order of the machine. An offset past the end throws through at() instead of reading stray
// memory.
std::int32_t Int32At(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<std::uint32_t>(bytes.at(offset + i)) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

double Float64At(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<std::uint64_t>(bytes.at(offset + i)) << (8 * i);
    return std::bit_cast<double>(bits);
}

// Overwrites four bytes in place, so the size and all other offsets stay as they were.
void SetInt32At(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<std::uint8_t>(bits >> (8 * i));
}

StateChunkReadResult Read(const std::vector<std::uint8_t>& bytes, std::size_t start = 0)
{
    return ReadStateChunk(bytes.data(), bytes.size(), start);
}

TEST(StateChunk, WrittenChunkHasTheExactLittleEndianLayout)
{
    const std::vector<std::uint8_t> bytes = EncodeStateChunk(LiveVocalsChunk());

    // 24 bytes up to the name, 11 for the name, 4 for modified, 4 for the count, 45 * 8 = 360 for
    // the values and 12 for the trailer make 415.
    ASSERT_EQ(bytes.size(), 415u);
    EXPECT_EQ(std::memcmp(bytes.data(), "1SRC", 4), 0);
    EXPECT_EQ(Int32At(bytes, 4), 2);
    EXPECT_EQ(Int32At(bytes, 8), 3);
    EXPECT_EQ(Int32At(bytes, 12), 880);
    EXPECT_EQ(Int32At(bytes, 16), 628);
    EXPECT_EQ(Int32At(bytes, 20), 11);
    // The name has neither terminator nor padding, so the next field starts right after it, at 24
    // + 11 = 35, and need not be aligned.
    EXPECT_EQ(std::string(bytes.begin() + 24, bytes.begin() + 35), "Live vocals");
    EXPECT_EQ(Int32At(bytes, 35), 0);   // modified
    EXPECT_EQ(Int32At(bytes, 39), 45);  // count
    for (std::size_t i = 0; i < kParamCount; ++i)
        EXPECT_EQ(Float64At(bytes, 43 + 8 * i), SampleValues(kParamCount)[i]) << i;
    EXPECT_EQ(Int32At(bytes, 403), 0);  // host bypass
    EXPECT_EQ(Int32At(bytes, 407), 0);  // factory flag
    EXPECT_EQ(Int32At(bytes, 411), 0);  // host bypass again
}

TEST(StateChunk, MagicIsTheCodeCrs1AsLittleEndianInt32)
{
    // The '1' sits in the lowest byte and is therefore stored first, which is why the bytes in the
    // chunk read "1SRC".
    EXPECT_EQ(kStateMagic, ('C' << 24) | ('R' << 16) | ('S' << 8) | '1');
}

TEST(StateChunk, FlagsAreWrittenAsOneAndTrailerCarriesBypassTwice)
{
    StateChunk chunk = LiveVocalsChunk();
    chunk.modified = true;
    chunk.hostBypass = true;
    chunk.factoryPreset = true;
    // The bypass flag goes out at 403 and again at 411, with the factory flag between them at 407.
    const auto bytes = EncodeStateChunk(chunk);
    EXPECT_EQ(Int32At(bytes, 35), 1);
    EXPECT_EQ(Int32At(bytes, 403), 1);
    EXPECT_EQ(Int32At(bytes, 407), 1);
    EXPECT_EQ(Int32At(bytes, 411), 1);
}

TEST(StateChunk, ReadingTheWrittenChunkEndsBeforeTheSecondBypassCopy)
{
    StateChunk written = LiveVocalsChunk();
    written.modified = true;
    written.factoryPreset = true;
    written.hostBypass = true;
    const auto bytes = EncodeStateChunk(written);

    const StateChunkReadResult read = Read(bytes);
    ASSERT_EQ(read.status, StateChunkStatus::kComplete);
    // The chunk is 415 bytes long, yet the reader reports 411: the last word is left for the
    // caller.
    EXPECT_EQ(read.endPosition, 411u);
    EXPECT_EQ(read.chunk.version, 2);
    EXPECT_EQ(read.chunk.theme, 3);
    EXPECT_EQ(read.chunk.editorWidth, 880);
    EXPECT_EQ(read.chunk.editorHeight, 628);
    EXPECT_EQ(read.chunk.presetName, "Live vocals");
    EXPECT_TRUE(read.chunk.modified);
    EXPECT_TRUE(read.chunk.factoryPreset);
    EXPECT_TRUE(read.chunk.hostBypass);
    EXPECT_EQ(read.chunk.values, written.values);
}

TEST(StateChunk, ValuesSurviveBitForBit)
{
    StateChunk written = LiveVocalsChunk();
    // Values that ordinary arithmetic or a detour through text could change: negative zero, the
    // smallest denormal, the largest double, an infinity, a NaN with a payload and a widened
    // float.
    written.values = {-0.0, std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
                      -std::numeric_limits<double>::infinity(), std::nan("0x5"), -0.30000001192092896};
    const auto read = Read(EncodeStateChunk(written));
    ASSERT_EQ(read.status, StateChunkStatus::kComplete);
    ASSERT_EQ(read.chunk.values.size(), written.values.size());
    // Bits are compared because a NaN never equals itself, while -0.0 equals 0.0 and a lost sign
    // would pass unnoticed.
    for (std::size_t i = 0; i < written.values.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read.chunk.values[i]), std::bit_cast<std::uint64_t>(written.values[i]));
}

TEST(StateChunk, VersionOneEndsRightAfterTheValuesWithoutFactoryFlag)
{
    StateChunk written = LiveVocalsChunk();
    written.version = 1;
    written.factoryPreset = true;  // not part of a version-1 chunk
    const auto bytes = EncodeStateChunk(written);
    // 43 bytes before the values plus 360 for them is 403, and one word follows. The reader stops
    // at 403 and leaves that word unread.
    ASSERT_EQ(bytes.size(), 407u);  // one trailing int32
    EXPECT_EQ(Int32At(bytes, 403), 0);

    const auto read = Read(bytes);
    ASSERT_EQ(read.status, StateChunkStatus::kComplete);
    EXPECT_EQ(read.endPosition, 403u);
    EXPECT_EQ(read.chunk.version, 1);
    EXPECT_FALSE(read.chunk.factoryPreset);
}

TEST(StateChunk, VersionTwoWithAnyNonZeroFactoryWordCountsAsFactory)
{
    auto bytes = EncodeStateChunk(LiveVocalsChunk());
    // Offset 407 holds the factory word. The writer only puts 0 or 1 there, but the reader must
    // test for non-zero rather than for 1.
    SetInt32At(bytes, 407, 7);
    EXPECT_TRUE(Read(bytes).chunk.factoryPreset);
}

TEST(StateChunk, LaterVersionsReadTheTrailerToo)
{
    StateChunk written = LiveVocalsChunk();
    // The trailer depends on the version being at least 2, not on it being exactly 2, in the
    // writer as well as in the reader.
    written.version = 9;
    written.factoryPreset = true;
    const auto read = Read(EncodeStateChunk(written));
    ASSERT_EQ(read.status, StateChunkStatus::kComplete);
    EXPECT_EQ(read.endPosition, 411u);
    EXPECT_TRUE(read.chunk.factoryPreset);
}

TEST(StateChunk, OtherCountsAreReadWhole)
{
    // None, a few, and one more than the usual 45: the reader hands over as many values as the
    // chunk states and leaves it to the caller to compare the count.
    for (const std::size_t count : {std::size_t{0}, std::size_t{3}, std::size_t{46}}) {
        StateChunk written = LiveVocalsChunk();
        written.values = SampleValues(count);
        const auto read = Read(EncodeStateChunk(written));
        ASSERT_EQ(read.status, StateChunkStatus::kComplete) << count;
        EXPECT_EQ(read.chunk.values, written.values) << count;
        // Start of the name, name, modified and count, values, then the two trailer words that are
        // read. For 3 values: 24 + 11 + 8 + 24 + 8 = 75.
        EXPECT_EQ(read.endPosition, 24 + 11 + 8 + 8 * count + 8) << count;
    }
}

TEST(StateChunk, EmptyNameAndNameWithZeroByte)
{
    StateChunk written = LiveVocalsChunk();
    written.presetName = "";
    auto read = Read(EncodeStateChunk(written));
    ASSERT_EQ(read.status, StateChunkStatus::kComplete);
    EXPECT_EQ(read.chunk.presetName, "");

    // The explicit length 9 keeps the zero byte inside the string. The writer stops at it, so the
    // stored length is 4 and "drop" is lost.
    written.presetName = std::string("Keep\0drop", 9);
    const auto bytes = EncodeStateChunk(written);
    EXPECT_EQ(Int32At(bytes, 20), 4);
    read = Read(bytes);
    EXPECT_EQ(read.chunk.presetName, "Keep");
}

TEST(StateChunk, ZeroByteInsideAStoredNameEndsTheName)
{
    StateChunk written = LiveVocalsChunk();
    auto bytes = EncodeStateChunk(written);
    // Byte 28 is the blank, four bytes into the name at 24. The stored length stays 11, so the
    // reader must still step over 11 bytes; stepping over only "Live" would put the remaining
    // fields out of place, and the end would not be 411.
    bytes[28] = 0;  // "Live\0vocals"
    const auto read = Read(bytes);
    ASSERT_EQ(read.status, StateChunkStatus::kComplete);
    EXPECT_EQ(read.chunk.presetName, "Live");
    EXPECT_EQ(read.endPosition, 411u);
}

TEST(StateChunk, UtfEightNameKeepsItsBytes)
{
    StateChunk written = LiveVocalsChunk();
    written.presetName = "Stimme \xC3\xA4\xE2\x80\x94 \xF0\x9F\x8E\xA4";
    const auto bytes = EncodeStateChunk(written);
    // The length counts bytes, not characters: this name has 11 characters but takes 17 bytes.
    EXPECT_EQ(Int32At(bytes, 20), static_cast<std::int32_t>(written.presetName.size()));
    EXPECT_EQ(Read(bytes).chunk.presetName, written.presetName);
}

TEST(StateChunk, StartPositionInsideALargerBlock)
{
    // Seven bytes in front put the chunk at an odd address, so its fields cannot be read as
    // aligned words.
    std::vector<std::uint8_t> block = {9, 9, 9, 9, 9, 9, 9};
    AppendStateChunk(block, LiveVocalsChunk());
    block.push_back(1);  // the host stream's own bypass word after the chunk
    block.push_back(0);
    block.push_back(0);
    block.push_back(0);

    const auto read = Read(block, 7);
    ASSERT_EQ(read.status, StateChunkStatus::kComplete);
    // The end position counts from the start of the block, not of the chunk, so the caller can go
    // on reading there directly.
    EXPECT_EQ(read.endPosition, 7u + 411u);
    EXPECT_EQ(read.chunk.presetName, "Live vocals");
}

// Every cut of the chunk: before the magic is whole it is no chunk, inside the
// header it is damaged, inside the values it is refused whole, inside the
// trailer the trailer is left unread.
TEST(StateChunk, EveryTruncationIsClassified)
{
    const auto full = EncodeStateChunk(LiveVocalsChunk());
    constexpr std::size_t kValuesStart = 24 + 11 + 8;
    constexpr std::size_t kValuesEnd = kValuesStart + 8 * kParamCount;
    for (std::size_t length = 0; length < full.size(); ++length) {
        // An exact-size copy, so a read beyond the cut would leave the buffer.
        const std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        const auto read = Read(cut);
        if (length < 4) {
            EXPECT_EQ(read.status, StateChunkStatus::kNotAChunk) << length;
        } else if (length < kValuesStart) {
            EXPECT_EQ(read.status, StateChunkStatus::kDamagedHeader) << length;
        } else if (length < kValuesEnd) {
            EXPECT_EQ(read.status, StateChunkStatus::kValuesCutShort) << length;
        } else {
            ASSERT_EQ(read.status, StateChunkStatus::kComplete) << length;
            const bool trailerRead = length >= kValuesEnd + 8;
            EXPECT_EQ(read.endPosition, trailerRead ? kValuesEnd + 8 : kValuesEnd) << length;
        }
    }
}

// One field of the sample chunk to overwrite, and the status the reader must then give; the text
// only names the case in a failure message.
struct CorruptCase {
    const char* what;
    std::size_t offset;
    std::int32_t value;
    StateChunkStatus expected;
};

TEST(StateChunk, CorruptFieldsAreRefusedWithoutReadingPastTheEnd)
{
    const CorruptCase cases[] = {
        {"wrong magic", 0, 0x31535243, StateChunkStatus::kNotAChunk},
        {"negative name length", 20, -1, StateChunkStatus::kDamagedHeader},
        {"very negative name length", 20, std::numeric_limits<std::int32_t>::min(), StateChunkStatus::kDamagedHeader},
        {"name length beyond the end", 20, 392, StateChunkStatus::kDamagedHeader},
        {"huge name length", 20, std::numeric_limits<std::int32_t>::max(), StateChunkStatus::kDamagedHeader},
        {"negative count", 39, -1, StateChunkStatus::kDamagedHeader},
        {"count one too many", 39, 47, StateChunkStatus::kValuesCutShort},
        {"huge count", 39, std::numeric_limits<std::int32_t>::max(), StateChunkStatus::kValuesCutShort},
    };
    for (const CorruptCase& c : cases) {
        auto bytes = EncodeStateChunk(LiveVocalsChunk());
        SetInt32At(bytes, c.offset, c.value);
        const auto read = Read(bytes);
        EXPECT_EQ(read.status, c.expected) << c.what;
    }
}

TEST(StateChunk, NameLengthUsingExactlyWhatRemainsIsDamage)
{
    // The name swallows the rest, so modified and count are missing.
    auto bytes = EncodeStateChunk(LiveVocalsChunk());
    SetInt32At(bytes, 20, static_cast<std::int32_t>(bytes.size() - 24));
    EXPECT_EQ(Read(bytes).status, StateChunkStatus::kDamagedHeader);
}

TEST(StateChunk, StartBeyondTheDataOrNoDataIsNoChunk)
{
    const auto bytes = EncodeStateChunk(LiveVocalsChunk());
    EXPECT_EQ(Read(bytes, bytes.size()).status, StateChunkStatus::kNotAChunk);
    // With a start past the end, size minus start would wrap round to a huge unsigned number; the
    // start has to be compared first.
    EXPECT_EQ(Read(bytes, bytes.size() + 100).status, StateChunkStatus::kNotAChunk);
    EXPECT_EQ(ReadStateChunk(nullptr, 0, 0).status, StateChunkStatus::kNotAChunk);
    // Bare parameter values without a header, as many bytes as 45 doubles take. The missing magic
    // tells them from a chunk.
    const std::vector<std::uint8_t> plainParameters(8 * kParamCount, 0);
    EXPECT_EQ(Read(plainParameters).status, StateChunkStatus::kNotAChunk);
}

TEST(StateChunk, FactoryPresetStatesReadAsVersionOneChunks)
{
    // Links the built-in presets to the reader: each must be a complete version-1 chunk whose
    // inner name matches the name in the list.
    for (const auto& preset : presets::GetFactoryPresets()) {
        const auto read = Read(preset.state);
        ASSERT_EQ(read.status, StateChunkStatus::kComplete) << preset.name;
        EXPECT_EQ(read.chunk.version, 1);
        EXPECT_EQ(read.chunk.theme, 5);
        EXPECT_EQ(read.chunk.editorWidth, 880);
        EXPECT_EQ(read.chunk.editorHeight, 628);
        EXPECT_EQ(read.chunk.presetName, preset.name);
        EXPECT_FALSE(read.chunk.modified);
        EXPECT_FALSE(read.chunk.factoryPreset);
        EXPECT_EQ(read.chunk.values.size(), kParamCount);
        EXPECT_EQ(read.endPosition, preset.state.size() - 4);  // the trailing word stays unread
    }
}

}  // namespace
}  // namespace elvarossine::plugin
