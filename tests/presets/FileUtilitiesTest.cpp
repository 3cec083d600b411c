#include "presets/FileUtilities.h"

#include <gtest/gtest.h>

#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/presets/TestFolder.h"

namespace elvarossine::presets {
namespace {

namespace fs = std::filesystem;
using testing::NamesIn;
using testing::ReadBytes;
using testing::RunWithFileSizeLimit;
using testing::TestFolder;
using testing::WriteBytes;

// Recognises temporary files by name only. If a writer changes its naming, this has to follow, or
// the checks that use it would pass without looking for the right files.
bool HasLeftovers(const fs::path& folder)
{
    for (const std::string& name : NamesIn(folder))
        if (name.find(".tmp-") != std::string::npos || name.ends_with(".partial"))
            return true;
    return false;
}

// ---------------------------------------------------------------- ReadWholeFile

struct ReadSizeCase {
    std::size_t size;
    bool expectContent;
};

// GoogleTest finds this overload by the argument's type and uses it to print the parameter instead
// of its raw bytes.
void PrintTo(const ReadSizeCase& c, std::ostream* out)
{
    *out << c.size << " bytes";
}

class ReadWholeFileSize : public ::testing::TestWithParam<ReadSizeCase> {};

TEST_P(ReadWholeFileSize, ReturnsWholeContentUpToTheLimit)
{
    TestFolder folder;
    std::string bytes(GetParam().size, '\0');
    // The pattern runs through all 256 byte values before it repeats, so zero bytes and line ends
    // occur and a block read to the wrong place is likely to show.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    WriteBytes(folder / "file", bytes);

    const auto content = ReadWholeFile(folder / "file");
    // Has to be an ASSERT: the comparison below only makes sense once presence is as expected.
    ASSERT_EQ(content.has_value(), GetParam().expectContent);
    if (content) {
        EXPECT_EQ(*content, bytes);
    }
}

// The limit is 65536 bytes inclusive. One byte more gives nothing at all, not the first 65536
// bytes. An empty file counts as read and gives empty content.
INSTANTIATE_TEST_SUITE_P(Sizes, ReadWholeFileSize,
                         ::testing::Values(ReadSizeCase{0, true}, ReadSizeCase{1, true},
                                           ReadSizeCase{16385, true}, ReadSizeCase{65536, true},
                                           ReadSizeCase{65537, false}, ReadSizeCase{200000, false}));

TEST(ReadWholeFile, KeepsBytesUntranslated)
{
    TestFolder folder;
    // The length 8 is needed because the text contains a zero byte, at which a plain literal would
    // end.
    const std::string bytes("a\r\nb\0c\xff\n", 8);
    WriteBytes(folder / "f", bytes);
    EXPECT_EQ(ReadWholeFile(folder / "f"), bytes);
}

TEST(ReadWholeFile, MissingFileGivesNothing)
{
    TestFolder folder;
    EXPECT_FALSE(ReadWholeFile(folder / "missing").has_value());
}

TEST(ReadWholeFile, HugeSparseFileGivesNothingWithoutReadingIt)
{
    TestFolder folder;
    const fs::path path = folder / "huge";
    WriteBytes(path, "");
    // Growing the file this way writes no data, so the test needs hardly any disk space. Reading
    // it all into memory would be slow or fail.
    fs::resize_file(path, std::uintmax_t{1} << 34);  // 16 GiB of holes
    EXPECT_FALSE(ReadWholeFile(path).has_value());
}

TEST(ReadWholeFile, RefusesWhatIsNotARegularFileWithoutBlocking)
{
    TestFolder folder;
    const fs::path fifo = folder / "fifo";
    // Opening a pipe for reading normally waits until someone opens it for writing, and here
    // nobody does.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder / "dir");

    EXPECT_FALSE(ReadWholeFile(fifo).has_value());  // would hang on a blocking open
    EXPECT_FALSE(ReadWholeFile(folder / "dir").has_value());
    EXPECT_FALSE(ReadWholeFile("/dev/zero").has_value());  // endless
    // Reading this device would end at once with no bytes. The result must still be nothing rather
    // than empty content, so the file type decides, not the amount read.
    EXPECT_FALSE(ReadWholeFile("/dev/null").has_value());
}

TEST(ReadWholeFile, FollowsALinkToARegularFile)
{
    TestFolder folder;
    WriteBytes(folder / "real", "content");
    // The check for a regular file applies to what the link points to, not to the link itself.
    fs::create_symlink(folder / "real", folder / "link");
    EXPECT_EQ(ReadWholeFile(folder / "link"), "content");
}

TEST(ReadFileBounded, HonoursItsOwnLimit)
{
    TestFolder folder;
    WriteBytes(folder / "f", "12345");
    EXPECT_EQ(ReadFileBounded(folder / "f", 5), "12345");
    // Content over the limit is refused, not cut to "1234".
    EXPECT_FALSE(ReadFileBounded(folder / "f", 4).has_value());
}

// ---------------------------------------------------------- WriteFileAtomically

TEST(WriteFileAtomically, CreatesMissingFoldersAndWritesExactBytes)
{
    TestFolder folder;
    const fs::path target = folder / "a" / "b" / "c" / "updates.json";
    // 13 bytes, counted so that the zero byte and the text after it are included; line ends must
    // not be translated.
    const std::string bytes("{\"x\":1}\r\n\0end", 13);
    ASSERT_TRUE(WriteFileAtomically(target, bytes));
    EXPECT_EQ(ReadBytes(target), bytes);
    EXPECT_FALSE(HasLeftovers(target.parent_path()));
}

TEST(WriteFileAtomically, ReplacesAnExistingTargetAndLeavesNothingBeside)
{
    TestFolder folder;
    const fs::path target = folder / "updates.json";
    // Longer than the new content, so a write over the old file without shortening it would leave
    // a tail behind.
    WriteBytes(target, "old content that is longer");
    ASSERT_TRUE(WriteFileAtomically(target, "new"));
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"updates.json"});
}

TEST(WriteFileAtomically, EmptyContentGivesAnEmptyFile)
{
    TestFolder folder;
    WriteBytes(folder / "f", "old");
    ASSERT_TRUE(WriteFileAtomically(folder / "f", ""));
    // Comparing with "" also demands that there is a value; a missing file would give nothing and
    // fail.
    EXPECT_EQ(ReadWholeFile(folder / "f"), "");
}

TEST(WriteFileAtomically, TargetThatIsAFolderFailsAndIsKept)
{
    TestFolder folder;
    // The target is a folder with content, which a file cannot replace. The folder must survive,
    // and the temporary file must be removed on this path too.
    fs::create_directories(folder / "target" / "inner");
    EXPECT_FALSE(WriteFileAtomically(folder / "target", "bytes"));
    EXPECT_TRUE(fs::is_directory(folder / "target" / "inner"));
    EXPECT_FALSE(HasLeftovers(folder.Path()));
}

TEST(WriteFileAtomically, ParentThatIsAFileFailsAndKeepsTheFile)
{
    // Root ignores permission bits, so a parent that cannot hold files is made
    // by putting a regular file where the folder should be.
    TestFolder folder;
    WriteBytes(folder / "updates", "I am a file");
    EXPECT_FALSE(WriteFileAtomically(folder / "updates" / "updates.json", "bytes"));
    EXPECT_EQ(ReadBytes(folder / "updates"), "I am a file");
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"updates"});
}

TEST(WriteFileAtomically, WriteFailingHalfwayKeepsThePreviousFile)
{
    TestFolder folder;
    const fs::path target = folder / "updates.json";
    const std::string previous = "previous content";
    WriteBytes(target, previous);
    const std::string large(100000, 'x');

    // The new content needs 100000 bytes but a file may only grow to 4096, so writing breaks off
    // partway. The target must not have been opened for writing by then, or its old content would
    // be gone.
    const int result = RunWithFileSizeLimit(4096, [&] { return WriteFileAtomically(target, large); });

    EXPECT_EQ(result, 0) << "the write must report failure";
    EXPECT_EQ(ReadBytes(target), previous);
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"updates.json"});
}

TEST(WriteFileAtomically, ReplacesALinkInsteadOfWritingThroughIt)
{
    TestFolder folder;
    WriteBytes(folder / "victim", "must stay");
    // The new file takes the place of the link itself. Writing through the link would change the
    // file it points to.
    fs::create_symlink(folder / "victim", folder / "target");
    ASSERT_TRUE(WriteFileAtomically(folder / "target", "new"));
    EXPECT_EQ(ReadBytes(folder / "victim"), "must stay");
    EXPECT_FALSE(fs::is_symlink(folder / "target"));
    EXPECT_EQ(ReadBytes(folder / "target"), "new");
}

TEST(WriteFileAtomically, ConcurrentWritersLeaveOneCompleteContent)
{
    TestFolder folder;
    const fs::path target = folder / "updates.json";
    constexpr int kWriters = 8;
    std::vector<std::string> contents;
    // Lengths 5000 to 5007, each with its own letter, so a mixture of two writers equals none of
    // the contents.
    for (int i = 0; i < kWriters; ++i)
        contents.push_back(std::string(5000 + i, static_cast<char>('a' + i)));

    std::vector<std::thread> writers;
    // Ints rather than bools: the elements of a vector<bool> share bytes, and threads writing to
    // neighbours would race.
    std::vector<int> ok(kWriters, 0);
    for (int i = 0; i < kWriters; ++i)
        writers.emplace_back([&, i] {
            for (int round = 0; round < 20; ++round)
                ok[i] += WriteFileAtomically(target, contents[i]) ? 1 : 0;
        });
    for (auto& writer : writers)
        writer.join();

    // All 20 rounds of each writer must succeed. Writers that shared one temporary name could take
    // it away from each other and fail.
    for (int i = 0; i < kWriters; ++i)
        EXPECT_EQ(ok[i], 20);
    const std::string final = ReadBytes(target);
    // Which writer comes last is open; it only has to be one whole content.
    EXPECT_NE(std::find(contents.begin(), contents.end(), final), contents.end());
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"updates.json"});
}

// A writer that was killed halfway leaves its temporary file behind; the next write of the same
// target clears such debris, and only that: fresh temporaries may belong to a writer at work, and
// other targets' files, other names and links are not its own.
TEST(WriteFileAtomically, RemovesItsOwnStaleTemporariesAndNothingElse)
{
    struct Leftover {
        const char* name;
        bool link;     // a link to a file outside the folder, not a file
        bool old;      // last changed two minutes ago
        bool removed;  // gone after the next write of updates.json
    };
    const Leftover leftovers[] = {
        {"updates.json.tmp-1234567890", false, true, true},
        {"updates.json.tmp-0", false, true, true},
        {"updates.json.tmp-4294967295", false, true, true},
        {"updates.json.tmp-77", false, false, false},          // a writer may be at work on it
        {"updates.json.tmp-88", true, true, false},            // never ours: ours are files
        {"other.json.tmp-1234", false, true, false},           // another target's
        {"updates.json.tmp-", false, true, false},             // no number
        {"updates.json.tmp-12a", false, true, false},          // not only digits
        {"updates.json.tmp--12", false, true, false},          // a sign
        {"updates.json.tmp-012", false, true, false},          // a leading zero
        {"updates.json.tmp-42949672950", false, true, false},  // more than 32 bits
        {"xupdates.json.tmp-5", false, true, false},           // another name that ends alike
        {"updates.json.partial", false, true, false},          // the preset writer's kind
    };
    TestFolder folder;
    TestFolder outside;
    const fs::path target = folder / "updates.json";
    WriteBytes(target, "old");
    WriteBytes(outside / "linked", "must stay");
    const timespec twoMinutesAgo{::time(nullptr) - 120, 0};
    const timespec times[2] = {twoMinutesAgo, twoMinutesAgo};
    for (const Leftover& l : leftovers) {
        const fs::path path = folder / l.name;
        if (l.link)
            fs::create_symlink(outside / "linked", path);
        else
            WriteBytes(path, "half a write");
        if (l.old) {
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << l.name;
        }
    }
    // The link's own target is old as well: only the link itself is looked at.
    ASSERT_EQ(::utimensat(AT_FDCWD, (outside / "linked").c_str(), times, 0), 0);

    ASSERT_TRUE(WriteFileAtomically(target, "new"));

    EXPECT_EQ(ReadBytes(target), "new");
    for (const Leftover& l : leftovers)
        EXPECT_EQ(fs::exists(fs::symlink_status(folder / l.name)), !l.removed) << l.name;
    EXPECT_EQ(ReadBytes(outside / "linked"), "must stay");
}

// ---------------------------------------------------------- WriteFileViaPartial

TEST(WriteFileViaPartial, WritesAndLeavesErrorTextAlone)
{
    TestFolder folder;
    const fs::path target = folder / "Presets" / "Vocals.cvpreset";
    // Text placed here beforehand shows that success does not touch it, so callers must go by the
    // return value and not by whether the text is empty.
    std::string error = "untouched";
    ASSERT_TRUE(WriteFileViaPartial(target, "text\n", error));
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(ReadBytes(target), "text\n");
    // The second write meets an existing target and must replace it as well.
    ASSERT_TRUE(WriteFileViaPartial(target, "second\n", error));
    EXPECT_EQ(ReadBytes(target), "second\n");
    EXPECT_FALSE(HasLeftovers(target.parent_path()));
}

TEST(WriteFileViaPartial, TargetThatIsAFolderFailsWithTheFullPath)
{
    TestFolder folder;
    const fs::path target = folder / "Vocals.cvpreset";
    fs::create_directory(target);
    std::string error;
    EXPECT_FALSE(WriteFileViaPartial(target, "text\n", error));
    // The message carries the full path, unlike the one from RemoveFile, which gives the file name
    // alone.
    EXPECT_EQ(error, "could not write " + target.string());
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_FALSE(HasLeftovers(folder.Path()));
}

TEST(WriteFileViaPartial, StaleLinkedPartialIsNeverWrittenThrough)
{
    TestFolder folder;
    const fs::path target = folder / "Vocals.cvpreset";
    WriteBytes(folder / "victim", "must stay");
    // The partial file has a fixed name, the target plus ".partial", so something may already be
    // there. Opening this link for writing would overwrite the file behind it.
    fs::create_symlink(folder / "victim", folder / "Vocals.cvpreset.partial");
    std::string error;
    ASSERT_TRUE(WriteFileViaPartial(target, "text\n", error));
    EXPECT_EQ(ReadBytes(folder / "victim"), "must stay");
    EXPECT_EQ(ReadBytes(target), "text\n");
    EXPECT_FALSE(HasLeftovers(folder.Path()));
}

TEST(WriteFileViaPartial, LeftoverOfAnInterruptedSaveIsReplaced)
{
    TestFolder folder;
    const fs::path target = folder / "Vocals.cvpreset";
    // The same fixed name, this time left as a plain file. It must neither block the save nor have
    // its old text mixed into the new.
    WriteBytes(folder / "Vocals.cvpreset.partial", "half a preset");
    std::string error;
    ASSERT_TRUE(WriteFileViaPartial(target, "text\n", error));
    EXPECT_EQ(ReadBytes(target), "text\n");
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"Vocals.cvpreset"});
}

TEST(WriteFileViaPartial, WriteFailingHalfwayKeepsThePreviousPreset)
{
    TestFolder folder;
    const fs::path target = folder / "Vocals.cvpreset";
    WriteBytes(target, "previous preset\n");
    const int result = RunWithFileSizeLimit(4096, [&] {
        std::string error;
        const bool ok = WriteFileViaPartial(target, std::string(100000, 'y'), error);
        // Two conditions are folded into one result, since only the callback's return value is
        // looked at outside. It is true if the write succeeded or the message was wrong, so 0
        // below means that both were right.
        return ok || error != "could not write " + target.string();  // true = wrong
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(target), "previous preset\n");
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"Vocals.cvpreset"});
}

TEST(WriteFileViaPartial, MissingFolderThatCannotBeCreatedFails)
{
    TestFolder folder;
    WriteBytes(folder / "Presets", "a file in the folder's place");
    const fs::path target = folder / "Presets" / "Vocals.cvpreset";
    std::string error;
    EXPECT_FALSE(WriteFileViaPartial(target, "text\n", error));
    // The error names the file that was to be written, even though the folder above it is what
    // could not be created.
    EXPECT_EQ(error, "could not write " + target.string());
    EXPECT_EQ(ReadBytes(folder / "Presets"), "a file in the folder's place");
}

// ------------------------------------------------------------------- RemoveFile

TEST(RemoveFile, RemovesAnExistingFile)
{
    TestFolder folder;
    WriteBytes(folder / "Vocals.cvpreset", "x");
    std::string error = "untouched";
    EXPECT_TRUE(RemoveFile(folder / "Vocals.cvpreset", error));
    EXPECT_EQ(error, "untouched");
    EXPECT_FALSE(fs::exists(folder / "Vocals.cvpreset"));
}

TEST(RemoveFile, MissingFileFailsNamingOnlyTheFile)
{
    TestFolder folder;
    std::string error;
    // A file that is already gone counts as a failure. The standard remove returns false without
    // setting an error code in this case, so the error code alone would not be enough.
    EXPECT_FALSE(RemoveFile(folder / "Gone.cvpreset", error));
    EXPECT_EQ(error, "could not delete Gone.cvpreset");
}

TEST(RemoveFile, FolderWithContentIsNotRemoved)
{
    TestFolder folder;
    // A recursive delete would succeed here and take the inner folder with it; the content must
    // survive.
    fs::create_directories(folder / "Sub.cvpreset" / "inner");
    std::string error;
    EXPECT_FALSE(RemoveFile(folder / "Sub.cvpreset", error));
    EXPECT_EQ(error, "could not delete Sub.cvpreset");
    EXPECT_TRUE(fs::exists(folder / "Sub.cvpreset" / "inner"));
}

// ------------------------------------------------------- ListFilesWithExtension

TEST(ListFilesWithExtension, KeepsOnlyRegularFilesWithTheExactExtension)
{
    TestFolder folder;
    WriteBytes(folder / "Vocals.cvpreset", "x");
    WriteBytes(folder / "Drums.CVPRESET", "x");
    // A name that is only a dot and letters has no extension by the rules of std::filesystem, so
    // this file is left out. So are the upper-case one, because case matters, and the partial one,
    // whose extension is ".partial".
    WriteBytes(folder / ".cvpreset", "x");
    WriteBytes(folder / "Bass.cvpreset.partial", "x");
    WriteBytes(folder / "noext", "x");
    fs::create_directory(folder / "Folder.cvpreset");
    // A link counts by what it points to: this one is listed, the dangling one below is not.
    fs::create_symlink(folder / "Vocals.cvpreset", folder / "Linked.cvpreset");
    fs::create_symlink(folder / "missing", folder / "Dangling.cvpreset");

    std::vector<std::string> names;
    for (const fs::path& path : ListFilesWithExtension(folder.Path(), ".cvpreset")) {
        EXPECT_EQ(path.parent_path(), folder.Path());
        names.push_back(path.filename().string());
    }
    // Directory entries come in no defined order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Linked.cvpreset", "Vocals.cvpreset"}));
}

TEST(ListFilesWithExtension, MissingFolderOrRegularFileListsNothing)
{
    TestFolder folder;
    WriteBytes(folder / "file.cvpreset", "x");
    // Both cases give an empty list rather than an exception, so a caller need not check the
    // folder first.
    EXPECT_TRUE(ListFilesWithExtension(folder / "missing", ".cvpreset").empty());
    EXPECT_TRUE(ListFilesWithExtension(folder / "file.cvpreset", ".cvpreset").empty());
}

}  // namespace
}  // namespace elvarossine::presets
