/*
 * Pins the built-in presets to values written out here. The expected state of each is assembled
 * byte by byte without the chunk encoder, so an error in the encoder cannot hide itself. Further
 * tests tie the stored texts to the preset writer and check that the list is shared between
 * callers. Changing a preset, the chunk layout or the text format means updating the expectations
 * together with the data.
 */
#include "presets/FactoryPresets.h"

#include <gtest/gtest.h>

#include <bit>
#include <thread>

#include "presets/PresetFile.h"

namespace elvarossine::presets {
namespace {

// What one preset must contain. The size is given separately from the fields, so it also checks
// the length of the assembled state.
struct FactoryExpectation {
    std::string name;
    std::size_t size;
    std::array<double, 45> values;
};

// 24 bytes before the name, 11 for it, 8 for modified and count, 360 for the values and one final
// word: 407.
const FactoryExpectation kLiveVocals{
    "Live vocals",
    407,
    {0.0, 1.0, 19.2234162652021, 46.03641984659394, 1.4461680752910908, 263.6710050704527,
     114.51543125496627, 12.0, 1.0, 1.0, 649.763307676923, 10.0, 1.2376249104229768, 1.0,
     1283.9616557538336, 12.0, 2.0736000000000003, 1.0, 2884.152190524735, 7.5, 1.7279999999999995, 1.0,
     4781.422932067525, 12.0, 1.7280000000000002, 1.0, 6525.364481618495, 9.5, 2.884539699739568, 1.0,
     100.0, 100.0, 100.0, 100.0, 100.0, 100.0, 1.0, 20.457643269845605, 2.0,
     1.0, -9.457803882370111, -9.457803882370111, 0.0, 0.0, 1.0}};

// The name is 22 bytes long, 11 more than the other, hence 418.
const FactoryExpectation kMixbus{
    "Mixbus, smooth top end",
    418,
    {0.0, 1.0, 18.78113262206752, 99.80539519702077, 50.0, 171.2521467567275,
     100.0, 12.0, 1.0, 1.0, 300.0, 12.0, 1.0, 1.0, 800.0, 12.0, 1.0, 1.0, 6989.5177321456795, 4.5, 1.0, 1.0,
     5000.0, 12.0, 1.0, 1.0, 10000.0, 12.0, 1.0, 1.0, 100.0, 100.0, 100.0, 100.0, 100.0, 100.0,
     0.0, 0.0, 0.0, 0.0, 0.0, -0.30000001192092896, 0.0, 0.0, 0.0}};

// Converts to unsigned before shifting and appends the lowest byte first, whatever the byte order
// of the machine.
void PutInt32(std::vector<std::uint8_t>& out, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

// The version-1 chunk, assembled by hand from the expected fields.
std::vector<std::uint8_t> ExpectedState(const FactoryExpectation& expected)
{
    std::vector<std::uint8_t> bytes = {'1', 'S', 'R', 'C'};
    PutInt32(bytes, 1);    // version
    PutInt32(bytes, 5);    // theme: follows the track colour
    PutInt32(bytes, 880);
    PutInt32(bytes, 628);
    PutInt32(bytes, static_cast<std::int32_t>(expected.name.size()));
    bytes.insert(bytes.end(), expected.name.begin(), expected.name.end());
    PutInt32(bytes, 0);    // modified
    PutInt32(bytes, 45);
    for (const double value : expected.values) {
        // The bit pattern is copied, so the comparison holds to the last bit and not just to a
        // rounded value.
        const auto bits = std::bit_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    // Version 1 has a single word after the values, without a factory flag.
    PutInt32(bytes, 0);
    return bytes;
}

TEST(FactoryPresets, NamesInOrder)
{
    EXPECT_EQ(GetFactoryPresetNames(), (std::vector<std::string>{"Live vocals", "Mixbus, smooth top end"}));
}

TEST(FactoryPresets, StatesHoldExactlyTheGivenFields)
{
    const auto& presets = GetFactoryPresets();
    ASSERT_EQ(presets.size(), 2u);
    // In the order of the list, since the loop pairs entries by index.
    const FactoryExpectation* expectations[] = {&kLiveVocals, &kMixbus};
    for (std::size_t i = 0; i < 2; ++i) {
        const FactoryExpectation& expected = *expectations[i];
        EXPECT_EQ(presets[i].name, expected.name);
        // An entry of this list has no file behind it, and the empty path says so.
        EXPECT_TRUE(presets[i].path.empty());
        EXPECT_EQ(presets[i].state.size(), expected.size);
        EXPECT_EQ(presets[i].state, ExpectedState(expected)) << expected.name;
    }
}

TEST(FactoryPresets, MixbusCeilingIsTheWidenedSinglePrecisionValue)
{
    // -0.3 has no exact binary form. Stored as float and widened it becomes -0.30000001192092896,
    // which differs from the double -0.3; writing the shorter number into the preset would change
    // its bytes.
    EXPECT_EQ(kMixbus.values[41], static_cast<double>(-0.3f));
    EXPECT_NE(kMixbus.values[41], -0.3);
}

TEST(FactoryPresets, TextsAreExactlyWhatThePresetWriterWrites)
{
    const auto& presets = GetFactoryPresets();
    ASSERT_EQ(presets.size(), FactoryPresetTexts.size());
    // Each text is written anew from the parsed name and state and must match to the character, so
    // a change to the writer's format requires new texts as well.
    for (std::size_t i = 0; i < presets.size(); ++i)
        EXPECT_EQ(FactoryPresetTexts[i], MakePresetText(kPresetFormat, presets[i].name, presets[i].state));
}

TEST(FactoryPresets, OneSharedListBuiltOnce)
{
    // Each thread writes only its own slot, and the slots are read after the joins, so the test
    // itself needs no lock.
    const std::vector<PresetEntry>* seen[4] = {};
    std::vector<std::thread> threads;
    for (auto& slot : seen)
        threads.emplace_back([&slot] { slot = &GetFactoryPresets(); });
    for (auto& thread : threads)
        thread.join();
    for (const auto* list : seen)
        EXPECT_EQ(list, &GetFactoryPresets());

    // Parsing again yields a separate list; its states must equal those of the shared one.
    const auto fresh = ParseFactoryPresets();
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[0].state, GetFactoryPresets()[0].state);
    EXPECT_EQ(fresh[1].state, GetFactoryPresets()[1].state);
}

}  // namespace
}  // namespace elvarossine::presets
