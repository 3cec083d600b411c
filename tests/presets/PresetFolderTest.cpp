/*
 * Checks where the user's preset folder lies and what a listing of it returns. Environment
 * variables are redirected to temporary folders for the length of a test, so the functions that
 * take no path resolve to places the test controls. The scan tests put good, damaged and unrelated
 * entries there and compare the names returned, in order, by ScanPresetFolder and ListUserPresets.
 */
#include "presets/PresetFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "presets/PresetFile.h"
#include "tests/presets/TestFolder.h"

namespace elvarossine::presets {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScopedDataHome;
using testing::TestFolder;
using testing::WriteBytes;

// Sets or clears one environment variable for the object's lifetime.
class ScopedEnvironment {
public:
    // The name pointer is kept, not copied, so it must outlive the object; the tests pass
    // literals. A null value removes the variable, which is different from setting it to "".
    ScopedEnvironment(const char* name, const char* value) : mName(name)
    {
        // The value is copied before the change because setenv or unsetenv may invalidate the
        // pointer that getenv returned.
        if (const char* previous = std::getenv(name))
            mPrevious = previous;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (mPrevious)
            ::setenv(mName, mPrevious->c_str(), 1);
        else
            ::unsetenv(mName);
    }

private:
    const char* mName;
    // Empty means the variable was not set before, so the destructor removes it instead of leaving
    // an empty value.
    std::optional<std::string> mPrevious;
};

TEST(LocalAppDataFolder, FollowsXdgDataHome)
{
    ScopedDataHome dataHome;
    EXPECT_EQ(LocalAppDataFolder(), dataHome.Path());
    EXPECT_EQ(UserPresetFolder(), dataHome.Path() / "Elvarossine" / "Presets");
}

TEST(LocalAppDataFolder, FallsBackToHomeWhenUnsetEmptyOrRelative)
{
    TestFolder home;
    ScopedEnvironment homeVariable("HOME", home.Path().c_str());
    // The cast gives all three values one type, which the braced list needs for deduction. The
    // loop covers unset, empty and relative in turn.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        ScopedEnvironment dataHome("XDG_DATA_HOME", value);
        EXPECT_EQ(LocalAppDataFolder(), home / ".local" / "share") << (value ? value : "unset");
    }
}

class ScanPresetFolderTest : public ::testing::Test {
protected:
    // This spells out the location that UserPresetFolder derives from the redirected variable, so
    // ListUserPresets reads the files stored here.
    fs::path Folder() const { return mDataHome.Path() / "Elvarossine" / "Presets"; }
    void Store(const std::string& fileName, std::string_view presetName)
    {
        // The folder is created on the first store and not in the fixture, so a test that stores
        // nothing still sees it missing.
        fs::create_directories(Folder());
        WriteBytes(Folder() / fileName, MakePresetText(kPresetFormat, presetName, mState));
    }

    ScopedDataHome mDataHome;
    const std::vector<std::uint8_t> mState = {'1', 'S', 'R', 'C', 2, 0, 0, 0};
};

// Keeps the order of the entries, so comparing the result also checks the sorting.
std::vector<std::string> Names(const std::vector<PresetEntry>& entries)
{
    std::vector<std::string> names;
    for (const PresetEntry& entry : entries)
        names.push_back(entry.name);
    return names;
}

TEST_F(ScanPresetFolderTest, MissingFolderListsEmpty)
{
    EXPECT_TRUE(ScanPresetFolder(kPresetFormat, Folder()).empty());
    EXPECT_TRUE(ListUserPresets().empty());
}

TEST_F(ScanPresetFolderTest, SortsByBytesAndSkipsDamagedFilesWithoutTouchingThem)
{
    Store("z.cvpreset", "Zeta");
    Store("a.cvpreset", "alpha");
    Store("u.cvpreset", "\xC3\x84pfel");
    Store("v1.cvpreset", "Vocals");
    Store("v2.cvpreset", "Voc");
    Store("dup.cvpreset", "Vocals");
    // With no name line this entry takes the file stem as its name and is sorted by it.
    WriteBytes(Folder() / "From stem.cvpreset", "Elvarossine preset 1\nstate=MVNSQw==\n");
    const std::pair<std::string, std::string> damaged[] = {
        {"empty.cvpreset", ""},
        {"binary.cvpreset", std::string("\0\x01\xFF\n\x80\x81", 6)},
        {"header.cvpreset", "Something else\nname=x\nstate=MVNSQw==\n"},
        {"base64.cvpreset", "Elvarossine preset 1\nname=x\nstate=MVNS*w==\n"},
        {"truncated.cvpreset", "Elvarossine preset 1\nname=x\nstate=MVN"},
    };
    for (const auto& [name, bytes] : damaged)
        WriteBytes(Folder() / name, bytes);
    fs::create_directory(Folder() / "folder.cvpreset");
    // The content is a valid preset, so the extension alone keeps it off the list.
    Store("other.txt", "Not listed");

    const auto entries = ScanPresetFolder(kPresetFormat, Folder());
    // Bytes compare as unsigned: capitals come before small letters, so "Zeta" precedes "alpha",
    // and 0xC3 comes last. "Voc" precedes the longer "Vocals", and two files with the same name
    // are both listed.
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"From stem", "Voc", "Vocals", "Vocals", "Zeta", "alpha",
                                                        "\xC3\x84pfel"}));
    for (const PresetEntry& entry : entries) {
        EXPECT_EQ(entry.path.parent_path(), Folder());
        EXPECT_FALSE(entry.state.empty());
    }
    for (const auto& [name, bytes] : damaged)
        EXPECT_EQ(ReadBytes(Folder() / name), bytes) << name;
    EXPECT_EQ(Names(ListUserPresets()), Names(entries));
}

TEST_F(ScanPresetFolderTest, SavedPresetsListUnderTheirNames)
{
    std::string error;
    for (const char* name : {"Vocals", "Bass: warm/round", "Ende \xE2\x80\x94 gut"})
        ASSERT_TRUE(WritePresetFile(kPresetFormat, UserPresetFolder(), name, mState, error)) << error;
    // The second name cannot be a file name as it stands, so getting it back with its colon and
    // slash shows that the listing uses the stored name.
    EXPECT_EQ(Names(ListUserPresets()),
              (std::vector<std::string>{"Bass: warm/round", "Ende \xE2\x80\x94 gut", "Vocals"}));
}

TEST_F(ScanPresetFolderTest, FolderThatIsAFileListsEmpty)
{
    // Just the parent is created, which leaves the folder's own path free for a regular file.
    fs::create_directories(Folder().parent_path());
    WriteBytes(Folder(), "not a folder");
    EXPECT_TRUE(ListUserPresets().empty());
}

}  // namespace
}  // namespace elvarossine::presets
