/*
 * Checks the preset text format and its trip through files: a header line, then key lines of which
 * name and state are used, the state in Base64. The ParsePresetText tests feed strings or streams
 * to the parser and expect either an entry or one of two messages, for a wrong header or for an
 * unreadable state. The PresetFileTest cases write and read real files in a temporary folder,
 * where the reader adds the path and a fallback name to what the parser delivers.
 */
#include "presets/PresetFile.h"

#include <gtest/gtest.h>

#include <sstream>

#include "presets/Base64.h"
#include "tests/presets/TestFolder.h"

namespace elvarossine::presets {
namespace {

namespace fs = std::filesystem;
using testing::NamesIn;
using testing::ReadBytes;
using testing::TestFolder;
using testing::WriteBytes;

// Zero bytes and bytes from 0x80 up show that the state is handled as binary and not as a C
// string. Eleven bytes are not a multiple of three, so the Base64 text also needs padding.
const std::vector<std::uint8_t> kState = {'1', 'S', 'R', 'C', 2, 0, 0, 0, 0xFF, 0x00, 0x80};

// The line end is left out so that each case can add a line feed, CR LF or nothing.
std::string StateLine(const std::vector<std::uint8_t>& state = kState)
{
    return "state=" + Base64Encode(state);
}

struct ParseOutcome {
    bool ok;
    // The tests look at this after a successful parse and expect nothing particular of it after a
    // failure.
    PresetEntry entry;
    std::string error;
};

// The source is a label for error messages; nothing is opened under that name.
ParseOutcome Parse(const std::string& text, std::string_view source = "test.cvpreset")
{
    std::istringstream input(text);
    ParseOutcome outcome;
    outcome.ok = ParsePresetText(kPresetFormat, input, outcome.entry, outcome.error, source);
    return outcome;
}

// Both messages end in the default source of Parse, so the three strings have to change together.
constexpr std::string_view kHeaderMessage = "not an Elvarossine preset: test.cvpreset";
constexpr std::string_view kStateMessage = "the preset has no readable state: test.cvpreset";

struct ParseCase {
    const char* what;
    std::string text;
    bool ok;
    // A view does not own its text. The cases pass literals or the constants above, which last; a
    // temporary std::string here would leave it dangling.
    std::string_view nameOrError;  // the name on success, the message on failure
};

TEST(ParsePresetText, TableOfTexts)
{
    const std::string s = StateLine();
    // Eight characters fit the Base64 groups of four, so this is refused for its content and not
    // for its length.
    const std::string bad = "state=" + std::string("Zm9v!===");
    // The last line of a key wins, even when it is bad: an invalid state followed by a valid one
    // passes, and the reverse fails. A missing name is no error and gives an empty one. Some
    // literals are split after an escape such as \xBF because the E that follows is a hex digit
    // and would be read as part of it. The binary case gives its length so that its zero bytes are
    // kept.
    const ParseCase cases[] = {
        {"plain", "Elvarossine preset 1\nname=Vocals\n" + s + "\n", true, "Vocals"},
        {"CR LF line ends", "Elvarossine preset 1\r\nname=Vocals\r\n" + s + "\r\n", true, "Vocals"},
        {"no final line end", "Elvarossine preset 1\nname=Vocals\n" + s, true, "Vocals"},
        {"other order, blank lines, other keys",
         "Elvarossine preset 1\n\n" + s + "\nfoo=bar\njunk\nname=Vocals\n\n", true, "Vocals"},
        {"two name lines take the second", "Elvarossine preset 1\nname=A\nname=B\n" + s + "\n", true, "B"},
        {"further = stays in the name", "Elvarossine preset 1\nname=a=b=\n" + s + "\n", true, "a=b="},
        {"name key in other case ignored", "Elvarossine preset 1\nName=X\n" + s + "\n", true, ""},
        {"blank before = ignored", "Elvarossine preset 1\nname =X\n" + s + "\n", true, ""},
        {"value is not trimmed", "Elvarossine preset 1\nname=  X \n" + s + "\n", true, "  X "},
        {"missing name line", "Elvarossine preset 1\n" + s + "\n", true, ""},
        {"invalid state then valid", "Elvarossine preset 1\n" + bad + "\n" + s + "\n", true, ""},
        {"empty input", "", false, kHeaderMessage},
        {"only a line end", "\n", false, kHeaderMessage},
        {"header with trailing blank", "Elvarossine preset 1 \n" + s + "\n", false, kHeaderMessage},
        {"header in other case", "elvarossine preset 1\n" + s + "\n", false, kHeaderMessage},
        {"byte-order mark", "\xEF\xBB\xBF" "Elvarossine preset 1\n" + s + "\n", false, kHeaderMessage},
        {"other version", "Elvarossine preset 2\n" + s + "\n", false, kHeaderMessage},
        {"binary", std::string("\x7F" "ELF\x02\x01\x01\0\0\n\xFF\xFE", 12), false, kHeaderMessage},
        {"only the header", "Elvarossine preset 1\n", false, kStateMessage},
        {"empty state", "Elvarossine preset 1\nname=A\nstate=\n", false, kStateMessage},
        {"bad Base64", "Elvarossine preset 1\nname=A\n" + bad + "\n", false, kStateMessage},
        {"Base64 with a blank", "Elvarossine preset 1\nname=A\nstate=Zm9v Zm9v\n", false, kStateMessage},
        {"valid state then invalid", "Elvarossine preset 1\n" + s + "\n" + bad + "\n", false, kStateMessage},
        {"state key in other case", "Elvarossine preset 1\nState=" + Base64Encode(kState) + "\n", false, kStateMessage},
    };
    for (const ParseCase& c : cases) {
        const ParseOutcome outcome = Parse(c.text);
        // ASSERT ends the table at the first wrong result, since the checks below depend on which
        // outcome was expected.
        ASSERT_EQ(outcome.ok, c.ok) << c.what << ": " << outcome.error;
        if (c.ok) {
            EXPECT_EQ(outcome.entry.name, c.nameOrError) << c.what;
            EXPECT_EQ(outcome.entry.state, kState) << c.what;
            // The parser sees a stream and knows no file, so the path stays empty until
            // ReadPresetFile sets it.
            EXPECT_TRUE(outcome.entry.path.empty()) << c.what;
        } else {
            EXPECT_EQ(outcome.error, c.nameOrError) << c.what;
        }
    }
}

TEST(ParsePresetText, ResetsTheEntryBeforeReading)
{
    std::istringstream input("Elvarossine preset 1\n" + StateLine() + "\n");
    // The old state has 13 bytes against 11 in kState, so appending to it or overwriting it in
    // place would leave extra bytes. The input has no name line, so "old" would survive if the
    // entry were not cleared.
    PresetEntry entry{"old", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, "/somewhere/old.cvpreset"};
    std::string error;
    ASSERT_TRUE(ParsePresetText(kPresetFormat, input, entry, error, "x"));
    EXPECT_EQ(entry.name, "");
    EXPECT_EQ(entry.state, kState);
    EXPECT_TRUE(entry.path.empty());
}

TEST(ParsePresetText, StreamThatFailedToOpenGivesTheHeaderMessage)
{
    // A stream that failed to open yields no first line and so behaves like empty input. The
    // caller gets an error without checking the stream itself.
    std::ifstream missing("/nonexistent/elvarossine/x.cvpreset");
    PresetEntry entry;
    std::string error;
    EXPECT_FALSE(ParsePresetText(kPresetFormat, missing, entry, error, "x.cvpreset"));
    EXPECT_EQ(error, "not an Elvarossine preset: x.cvpreset");
}

TEST(ParsePresetText, ErrorNamesTheSource)
{
    EXPECT_EQ(Parse("nope\n", "factory preset").error, "not an Elvarossine preset: factory preset");
}

TEST(MakePresetText, ExactLinesWithLineBreaksInTheNameReplaced)
{
    // Each line break byte becomes one space, so CR LF leaves two, while the tab stays. A line
    // feed kept in the name would end its line early, and the rest would be parsed as a line of
    // its own.
    EXPECT_EQ(MakePresetText(kPresetFormat, "two\nlines\r\nname\tx", kState),
              "Elvarossine preset 1\nname=two lines  name\tx\n" + StateLine() + "\n");
}

// ---------------------------------------------------------------- files

class PresetFileTest : public ::testing::Test {
protected:
    TestFolder mFolder;
    // Two levels below the temporary folder and not created here, so a first write has to create
    // both.
    fs::path Presets() const { return mFolder / "Elvarossine" / "Presets"; }
};

TEST_F(PresetFileTest, WriteThenReadRoundTrips)
{
    // These names all map to different file names, or the count below would have to allow for
    // numbered ones. ".." trims to nothing and is stored under the fallback stem, yet must read
    // back as "..".
    const std::string names[] = {
        "Vocals",
        "Stimme \xC3\xA4\xC3\xB6\xC3\xBC \xE2\x80\x94 \xE6\xAD\x8C \xF0\x9F\x8E\xA4",
        "  spaced  out  ",
        "a/b\\c:d*e?f\"g<h>i|j",
        "..",
        "tab\there",
    };
    for (const std::string& name : names) {
        std::string error;
        ASSERT_TRUE(WritePresetFile(kPresetFormat, Presets(), name, kState, error)) << name << ": " << error;
    }
    // One file for each name also means that no helper file from writing is left behind.
    EXPECT_EQ(NamesIn(Presets()).size(), std::size(names));
    for (const fs::path& file : fs::directory_iterator(Presets())) {
        EXPECT_EQ(file.parent_path(), Presets());
        PresetEntry entry;
        std::string error;
        ASSERT_TRUE(ReadPresetFile(kPresetFormat, file, entry, error)) << error;
        // Directory order is unspecified, so the stored name is looked up in the list instead of
        // being compared by position.
        EXPECT_NE(std::find(std::begin(names), std::end(names), entry.name), std::end(names)) << entry.name;
        EXPECT_EQ(entry.state, kState);
        EXPECT_EQ(entry.path, file);
    }
}

TEST_F(PresetFileTest, WrittenFileHoldsExactlyTheThreeLines)
{
    std::string error;
    ASSERT_TRUE(WritePresetFile(kPresetFormat, Presets(), "Vocals", kState, error));
    EXPECT_EQ(ReadBytes(Presets() / "Vocals.cvpreset"),
              "Elvarossine preset 1\nname=Vocals\n" + StateLine() + "\n");
}

TEST_F(PresetFileTest, NameWithLineFeedReadsBackWithASpace)
{
    std::string error;
    ASSERT_TRUE(WritePresetFile(kPresetFormat, Presets(), "two\nlines", kState, error));
    PresetEntry entry;
    // The same line feed becomes a dash in the file name but a space in the stored name.
    ASSERT_TRUE(ReadPresetFile(kPresetFormat, Presets() / "two-lines.cvpreset", entry, error)) << error;
    EXPECT_EQ(entry.name, "two lines");
}

TEST_F(PresetFileTest, SavingTheSameNameReplacesAndAnotherNameNeverOverwrites)
{
    std::string error;
    ASSERT_TRUE(WritePresetFile(kPresetFormat, Presets(), "Vocals", {{1, 1, 1, 1}}, error));
    ASSERT_TRUE(WritePresetFile(kPresetFormat, Presets(), "Vocals", kState, error));
    // A single file after two saves shows that the second one found its own name in the file and
    // reused the path instead of moving on to "Vocals-1".
    EXPECT_EQ(NamesIn(Presets()), std::vector<std::string>{"Vocals.cvpreset"});

    // "Vocals?" maps onto the file name "Vocals-" and "Vocals/" too; the
    // second must not replace the first.
    ASSERT_TRUE(WritePresetFile(kPresetFormat, Presets(), "Vocals?", kState, error));
    ASSERT_TRUE(WritePresetFile(kPresetFormat, Presets(), "Vocals/", kState, error));
    // The list is in byte order, where '-' (0x2D) comes before '.' (0x2E), so the numbered file is
    // first.
    EXPECT_EQ(NamesIn(Presets()),
              (std::vector<std::string>{"Vocals--1.cvpreset", "Vocals-.cvpreset", "Vocals.cvpreset"}));
    PresetEntry entry;
    ASSERT_TRUE(ReadPresetFile(kPresetFormat, Presets() / "Vocals-.cvpreset", entry, error));
    EXPECT_EQ(entry.name, "Vocals?");
}

TEST_F(PresetFileTest, EmptyStoredNameTakesTheFileStem)
{
    fs::create_directories(Presets());
    // Without a name line the parser returns an empty name, and the reader then fills in the stem.
    // Just the last extension is removed, so the inner dot stays.
    WriteBytes(Presets() / "My.mix.cvpreset", "Elvarossine preset 1\n" + StateLine() + "\n");
    PresetEntry entry;
    std::string error;
    ASSERT_TRUE(ReadPresetFile(kPresetFormat, Presets() / "My.mix.cvpreset", entry, error));
    EXPECT_EQ(entry.name, "My.mix");
}

TEST_F(PresetFileTest, DamagedFilesAreRefusedWithTheMessages)
{
    fs::create_directories(Presets());
    // Entries pair with the expected messages by index, so both arrays must keep the same order
    // and length. The truncated state lacks the closing "==": six characters are not whole groups
    // of four, and missing padding is not made up for.
    const std::pair<const char*, std::string> files[] = {
        {"Empty.cvpreset", ""},
        {"Binary.cvpreset", std::string("\0\x01\x02\xFF\xFE\n\x80", 7)},
        {"Header.cvpreset", "Other preset 1\nname=x\n" + StateLine() + "\n"},
        {"Base64.cvpreset", "Elvarossine preset 1\nname=x\nstate=%%%%\n"},
        {"Truncated.cvpreset", "Elvarossine preset 1\nname=x\nstate=MVNSQw"},
        {"NoState.cvpreset", "Elvarossine preset 1\nname=x\n"},
    };
    const std::string expected[] = {
        "not an Elvarossine preset: Empty.cvpreset",
        "not an Elvarossine preset: Binary.cvpreset",
        "not an Elvarossine preset: Header.cvpreset",
        "the preset has no readable state: Base64.cvpreset",
        "the preset has no readable state: Truncated.cvpreset",
        "the preset has no readable state: NoState.cvpreset",
    };
    for (std::size_t i = 0; i < std::size(files); ++i) {
        WriteBytes(Presets() / files[i].first, files[i].second);
        PresetEntry entry;
        std::string error;
        EXPECT_FALSE(ReadPresetFile(kPresetFormat, Presets() / files[i].first, entry, error)) << files[i].first;
        // The message holds the bare file name although the reader was given the full path.
        EXPECT_EQ(error, expected[i]);
    }
}

TEST_F(PresetFileTest, MissingFifoHugeAndFolderReadAsEmptyInput)
{
    fs::create_directories(Presets() / "Folder.cvpreset");
    // With no writer on the FIFO, a blocking open for reading would hang, so the reader has to
    // turn it down without waiting.
    ASSERT_EQ(::mkfifo((Presets() / "Fifo.cvpreset").c_str(), 0600), 0);
    // A valid preset followed by junk, beyond the size a preset file may have.
    std::string huge = "Elvarossine preset 1\nname=x\n" + StateLine() + "\n";
    // One byte above the limit is the smallest size to be refused. The parser skips blank lines,
    // so the padding leaves the text valid and the size alone can cause the failure.
    huge.resize(kMaxPresetFileBytes + 1, '\n');
    WriteBytes(Presets() / "Huge.cvpreset", huge);

    for (const char* name : {"Missing.cvpreset", "Fifo.cvpreset", "Huge.cvpreset", "Folder.cvpreset"}) {
        PresetEntry entry;
        std::string error;
        EXPECT_FALSE(ReadPresetFile(kPresetFormat, Presets() / name, entry, error)) << name;
        EXPECT_EQ(error, std::string("not an Elvarossine preset: ") + name);
    }
}

TEST_F(PresetFileTest, WriteIntoAFolderThatCannotBeCreatedFails)
{
    // A regular file stands where the parent folder belongs, so the folder below it cannot be
    // created.
    WriteBytes(mFolder / "Elvarossine", "a file where the folder should be");
    std::string error;
    EXPECT_FALSE(WritePresetFile(kPresetFormat, Presets(), "Vocals", kState, error));
    // Unlike the read errors, this one gives the full path of the file that was to be written.
    EXPECT_EQ(error, "could not write " + (Presets() / "Vocals.cvpreset").string());
}

}  // namespace
}  // namespace elvarossine::presets
