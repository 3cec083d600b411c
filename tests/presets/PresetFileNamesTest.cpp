/*
 * Checks how a preset name is turned into a file path and which path a save picks when the plain
 * one is occupied. The MakePresetFilePath tests compare computed paths and put nothing on disk.
 * The FindPresetSavePathTest cases first arrange a temporary folder with Store or direct file
 * calls, then ask Find for the target. A name stored inside a file, not the file's own name,
 * decides whether that file may be replaced.
 */
#include "presets/PresetFileNames.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "presets/Base64.h"
#include "presets/PresetFile.h"
#include "tests/presets/TestFolder.h"

namespace elvarossine::presets {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TestFolder;
using testing::WriteBytes;

std::string FileNameFor(std::string_view name)
{
    return MakePresetFilePath("/presets", name, ".cvpreset", "Preset").filename().string();
}

TEST(MakePresetFilePath, NamingRules)
{
    // The stem is cut at 80 bytes without splitting a UTF-8 character. 79 letters plus a two-byte
    // character make 81 bytes, so the whole character goes and 79 remain; 78 letters plus a
    // three-byte one likewise fall back to 78.
    const std::string letters100(100, 'a');
    const std::string letters79(79, 'b');
    const std::string letters78(78, 'c');
    // Trimming comes before the reserved-name check: "NUL." loses its dot and then gains a dash.
    // "aux.mix" is reserved for the part before its dot, yet the dash goes at the end of the stem.
    // A tab is replaced, not trimmed like a space. The explicit length 6 keeps the zero byte
    // inside that string.
    const std::pair<std::string, std::string> cases[] = {
        {"a/b", "a-b.cvpreset"},
        {"  My preset. ", "My preset.cvpreset"},
        {"", "Preset.cvpreset"},
        {". . ..", "Preset.cvpreset"},
        {"con", "con-.cvpreset"},
        {"Com1", "Com1-.cvpreset"},
        {"lpt9", "lpt9-.cvpreset"},
        {"aux.mix", "aux.mix-.cvpreset"},
        {"NUL.", "NUL-.cvpreset"},
        {"COM0", "COM0.cvpreset"},
        {"LPT10", "LPT10.cvpreset"},
        {"CONSOLE", "CONSOLE.cvpreset"},
        {letters100, std::string(80, 'a') + ".cvpreset"},
        {letters79 + "\xC3\xA4", letters79 + ".cvpreset"},
        {letters78 + "\xE2\x80\x94", letters78 + ".cvpreset"},
        {std::string(100, '\x80'), "Preset.cvpreset"},  // no character start to cut at
        {"Stimme \xC3\xA4 \xF0\x9F\x8E\xA4", "Stimme \xC3\xA4 \xF0\x9F\x8E\xA4.cvpreset"},
        {"a\\b:c*d?e\"f<g>h|i", "a-b-c-d-e-f-g-h-i.cvpreset"},
        {std::string("x\0y\x1Fz\x7F", 6), "x-y-z-.cvpreset"},
        {"\ttab\t", "-tab-.cvpreset"},
    };
    for (const auto& [name, fileName] : cases)
        EXPECT_EQ(FileNameFor(name), fileName) << name;
}

TEST(MakePresetFilePath, NoNameLeavesTheFolder)
{
    const fs::path folder = "/home/u/.local/share/Elvarossine/Presets";
    const std::string names[] = {
        "..", ".", "../x", "../../etc/passwd", "/etc/passwd", "..\\..\\x", "a/../../b", "~", "x/.",
        std::string(1, '\0'), "\n..\n", std::string(81, '.') + "/x", "./.cvpreset",
    };
    for (const std::string& name : names) {
        const fs::path path = MakePresetFilePath(folder, name, ".cvpreset", "Preset");
        // parent_path works on the text of the path, so the folder need not exist. A separator
        // surviving from the name would make the parent longer than the folder.
        EXPECT_EQ(path.parent_path(), folder) << name;
        const std::string fileName = path.filename().string();
        EXPECT_TRUE(fileName.ends_with(".cvpreset")) << name;
        // A bare extension would also pass the suffix check, so the length proves that some stem
        // precedes it.
        EXPECT_GT(fileName.size(), std::string(".cvpreset").size()) << name;
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would fail the
        // comparison with 0x20 without the cast.
        for (const char c : fileName)
            EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 && c != '/' && c != 0x7F) << name;
    }
}

class FindPresetSavePathTest : public ::testing::Test {
protected:
    // The file name and the name stored inside are given separately so that a test can make them
    // disagree. The state must not be empty, or the file would count as damaged and its name would
    // not be read.
    void Store(const std::string& fileName, std::string_view presetName)
    {
        const std::vector<std::uint8_t> state = {'1', 'S', 'R', 'C'};
        WriteBytes(mFolder / fileName, MakePresetText(kPresetFormat, presetName, state));
    }
    std::optional<fs::path> Find(std::string_view name) { return FindPresetSavePath(kPresetFormat, mFolder.Path(), name); }

    TestFolder mFolder;
};

TEST_F(FindPresetSavePathTest, FreePlainCandidate)
{
    EXPECT_EQ(Find("Vocals"), mFolder / "Vocals.cvpreset");
}

TEST_F(FindPresetSavePathTest, SameNameIsReplacedOtherNameIsPassedOver)
{
    Store("Vocals.cvpreset", "Vocals");
    EXPECT_EQ(Find("Vocals"), mFolder / "Vocals.cvpreset");
    // This rewrites the same file with another name inside, so the unchanged file name no longer
    // makes it a match.
    Store("Vocals.cvpreset", "Vocals?");
    EXPECT_EQ(Find("Vocals"), mFolder / "Vocals-1.cvpreset");
}

TEST_F(FindPresetSavePathTest, FirstNumberedFileThatIsFreeOrHoldsTheName)
{
    Store("Vocals.cvpreset", "Other");
    Store("Vocals-1.cvpreset", "Other too");
    // The folder, the FIFO and the damaged file hold no readable name and count as taken. Opening
    // the FIFO for a blocking read would hang the test, as nothing writes to it.
    fs::create_directory(mFolder / "Vocals-2.cvpreset");
    ASSERT_EQ(::mkfifo((mFolder / "Vocals-3.cvpreset").c_str(), 0600), 0);
    WriteBytes(mFolder / "Vocals-4.cvpreset", "damaged");
    Store("Vocals-5.cvpreset", "Vocals");
    EXPECT_EQ(Find("Vocals"), mFolder / "Vocals-5.cvpreset");
    // The gap at 4 now comes before the match at 5: the search stops at the first usable number
    // and does not look ahead for the same name.
    fs::remove(mFolder / "Vocals-4.cvpreset");
    EXPECT_EQ(Find("Vocals"), mFolder / "Vocals-4.cvpreset");
}

TEST_F(FindPresetSavePathTest, ReservedNameNumbersAfterItsDash)
{
    // "CON" and "con" differ as stored names, so case counts here. The number follows the complete
    // stem "con-", which gives "con--1".
    Store("con-.cvpreset", "CON");
    EXPECT_EQ(Find("con"), mFolder / "con--1.cvpreset");
}

TEST_F(FindPresetSavePathTest, NameIsComparedUnchanged)
{
    // " Vocals" trims to the same file name, but the comparison uses the untrimmed name and so
    // moves on to number 1.
    Store("Vocals.cvpreset", "Vocals");
    EXPECT_EQ(Find(" Vocals"), mFolder / "Vocals-1.cvpreset");
}

TEST_F(FindPresetSavePathTest, DanglingLinkCountsAsFree)
{
    // The link has a directory entry but its target does not exist, so a check that follows links
    // finds nothing there.
    fs::create_symlink(mFolder / "nowhere", mFolder / "Vocals.cvpreset");
    EXPECT_EQ(Find("Vocals"), mFolder / "Vocals.cvpreset");
}

TEST_F(FindPresetSavePathTest, EveryNameTakenFailsWithoutOverwritingAnything)
{
    Store("Vocals.cvpreset", "Other 0");
    // The bound is inclusive: together with the plain name, every candidate up to number 999 is
    // occupied by a different preset.
    for (int n = 1; n <= kMaxPresetFileNumber; ++n)
        Store("Vocals-" + std::to_string(n) + ".cvpreset", "Other " + std::to_string(n));
    EXPECT_FALSE(Find("Vocals").has_value());

    // The last candidate is the one a search that gave up wrongly would be likely to reuse, so its
    // bytes are compared before and after the failed write.
    const std::string before = ReadBytes(mFolder / "Vocals-999.cvpreset");
    std::string error;
    const std::vector<std::uint8_t> state = {'1', 'S', 'R', 'C'};
    EXPECT_FALSE(WritePresetFile(kPresetFormat, mFolder.Path(), "Vocals", state, error));
    EXPECT_EQ(error, "every file name for \"Vocals\" is already used by another preset or file");
    EXPECT_EQ(ReadBytes(mFolder / "Vocals-999.cvpreset"), before);
    EXPECT_FALSE(fs::exists(mFolder / "Vocals-1000.cvpreset"));

    // One of them holding the name again makes it the target.
    Store("Vocals-999.cvpreset", "Vocals");
    EXPECT_EQ(Find("Vocals"), mFolder / "Vocals-999.cvpreset");
}

}  // namespace
}  // namespace elvarossine::presets
