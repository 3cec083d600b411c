// Loading, saving and deleting presets through the plug-in object, with the
// preset folder under a temporary XDG_DATA_HOME and a recording message box.

#include <gtest/gtest.h>

#include <memory>

#include "plugin/Elvarossine.h"
#include "plugin/StateChunk.h"
#include "presets/Base64.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetFile.h"
#include "tests/presets/TestFolder.h"
#include "tests/support/PluginHandle.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace {

namespace fs = std::filesystem;
using elvarossine::presets::kPresetFormat;
using elvarossine::presets::PresetEntry;
using elvarossine::presets::testing::ReadBytes;
using elvarossine::presets::testing::ScopedDataHome;
using elvarossine::presets::testing::WriteBytes;

// Counts the edit gestures the plug-in sends to the host.
class RecordingComponentHandler : public Steinberg::Vst::IComponentHandler {
public:
    // The three edit callbacks only count upwards, so a test can compare the totals: begins and
    // ends that differ mean a gesture was left open or closed twice.
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID) override { ++begins; return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override
    {
        ++performs;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID) override { ++ends; return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32) override { return Steinberg::kResultOk; }
    // Offers no further interface: the out pointer is cleared before the refusal, so a caller that
    // ignores the result still finds null.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // The fixture owns the handler as a plain member, so counting is left out: a constant 1 means
    // release() can never delete it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    int begins = 0;
    int performs = 0;
    int ends = 0;
};

// One recorded message box. The completion is kept rather than called, so the box counts as
// unanswered until a test invokes it with kYES or kNO.
struct ShownBox {
    std::string text;
    std::string caption;
    iplug::EMsgBoxType type;
    iplug::MsgBoxCompletionHandlerFunc completion;
};

class PresetFlowTest : public ::testing::Test {
protected:
    PresetFlowTest() : mPlugin(new Elvarossine(iplug::InstanceInfo{}))
    {
        // The handler is connected before a test body runs, so its counters also catch gestures
        // sent by a load that should have been refused.
        mPlugin->setComponentHandler(&mHandler);
        OpenEditor();
    }

    void OpenEditor()
    {
        // The replacement returns at once, without an answer, so code that asks a question has to
        // carry on in the completion. Text and caption are copied into strings, because the
        // pointers need only be valid during the call.
        mPlugin->mShowMessageBoxFunc = [this](const char* text, const char* caption, iplug::EMsgBoxType type,
                                              iplug::MsgBoxCompletionHandlerFunc completion) {
            mBoxes.push_back({text, caption, type, std::move(completion)});
        };
    }
    // An empty callback stands for a closed editor: there is nowhere to show a box, and the
    // plug-in has to notice that before it calls.
    void CloseEditor() { mPlugin->mShowMessageBoxFunc = nullptr; }

    fs::path Folder() const { return mDataHome.Path() / "Elvarossine" / "Presets"; }

    // A file holding a preset of this name whose state is the given bytes.
    void StoreFile(const std::string& fileName, const std::string& presetName, const std::vector<std::uint8_t>& state)
    {
        // Does nothing when the folder already exists, so a test may store many files in a row.
        fs::create_directories(Folder());
        // File name and preset name are independent, so a file can be taken by a preset of another
        // name. The state bytes go in without a check, which lets tests store broken ones.
        WriteBytes(Folder() / fileName, elvarossine::presets::MakePresetText(kPresetFormat, presetName, state));
    }

    PresetEntry EntryFor(const std::string& fileName)
    {
        // Only path and name are filled in and the disk isn't touched, so the entry may point to a
        // file that doesn't exist. For "Gone.cvpreset" the name becomes "Gone".
        PresetEntry entry;
        entry.path = Folder() / fileName;
        entry.name = fs::path(fileName).stem().string();
        return entry;
    }

    // Whether the plug-in writes its own state chunk yet (rather than plain values).
    void ExpectOneMessage(const std::string& text, const std::string& caption)
    {
        // The assertion must come before mBoxes[0] is read. It leaves only this helper, not the
        // calling test, and prints the last text received when the count is wrong.
        ASSERT_EQ(mBoxes.size(), 1u) << (mBoxes.empty() ? "no message" : mBoxes.back().text);
        EXPECT_EQ(mBoxes[0].text, text);
        EXPECT_EQ(mBoxes[0].caption, caption);
        EXPECT_EQ(mBoxes[0].type, iplug::kMB_OK);
        // Emptying the list lets a test call this again after its next action and still expect
        // exactly one box, as the loop over the cut states does.
        mBoxes.clear();
    }

    ScopedDataHome mDataHome;
    RecordingComponentHandler mHandler;
    elv_test::PluginHandle<Elvarossine> mPlugin;
    std::vector<ShownBox> mBoxes;
};

// ----------------------------------------------------------- bookkeeping

TEST_F(PresetFlowTest, FreshInstanceHasNoCurrentPreset)
{
    EXPECT_EQ(mPlugin->GetCurrentPresetName(), "");
    EXPECT_FALSE(mPlugin->IsCurrentPresetFactory());
    EXPECT_FALSE(mPlugin->IsCurrentPresetShownModified());
    const std::vector<double> values = mPlugin->GetParamValues();
    // An assertion rather than an expectation, because the loop below indexes 45 values. The names
    // at 0 and 44 pin both ends of the parameter order.
    ASSERT_EQ(values.size(), 45u);
    EXPECT_EQ(mPlugin->GetParam(0)->GetName(), std::string("Bypass"));
    EXPECT_EQ(mPlugin->GetParam(44)->GetName(), std::string("Limiter Link"));
    for (int i = 0; i < 45; ++i)
        EXPECT_EQ(values[i], mPlugin->GetParam(i)->Value()) << i;
}

TEST_F(PresetFlowTest, UserPresetFolderFollowsXdgDataHome)
{
    EXPECT_EQ(mPlugin->GetUserPresetFolder(), Folder());
    EXPECT_TRUE(mPlugin->GetUserPresets().empty());
}

// ---------------------------------------------------------------- loading

TEST_F(PresetFlowTest, StateWithoutMagicIsRefusedAndChangesNothing)
{
    // The first four bytes differ from the tag that WritesStateChunk() looks for only in the first
    // letter. The preset file around them is well formed, so the refusal must come from the state
    // itself.
    StoreFile("Foreign.cvpreset", "Foreign", {'X', 'S', 'R', 'C', 2, 0, 0, 0});
    const auto before = mPlugin->GetParamValues();
    mPlugin->LoadUserPreset(EntryFor("Foreign.cvpreset"));
    ExpectOneMessage("Could not load the preset: it does not hold an Elvarossine state.", "Load preset");
    EXPECT_EQ(mPlugin->GetParamValues(), before);
    EXPECT_EQ(mPlugin->GetCurrentPresetName(), "");
    // The counters never go down, so a sum of 0 proves that none of the three callbacks ran.
    EXPECT_EQ(mHandler.begins + mHandler.performs + mHandler.ends, 0);
}

TEST_F(PresetFlowTest, DamagedStatesAreRefusedWithoutApplyingAnything)
{
    // A valid chunk with other values, then cut in its header and in its values.
    elvarossine::plugin::StateChunk chunk;
    chunk.presetName = "Cut";
    // All values are set to 1.0 so that even a partly applied state would show up against the
    // values taken before the loop.
    chunk.values.assign(45, 1.0);
    const auto full = elvarossine::plugin::EncodeStateChunk(chunk);
    // The shortest cut still keeps the four leading bytes, so the expected message is the one for
    // a damaged state, not the one for a foreign state. The last cut is measured from the end and
    // so always falls short of the full chunk.
    const std::size_t cuts[] = {4, 12, 30, 60, 200, full.size() - 13};
    const auto before = mPlugin->GetParamValues();
    for (const std::size_t cut : cuts) {
        // Each round overwrites the same file, so the load has to read it from disk again.
        StoreFile("Cut.cvpreset", "Cut", std::vector<std::uint8_t>(full.begin(), full.begin() + cut));
        mPlugin->LoadUserPreset(EntryFor("Cut.cvpreset"));
        ExpectOneMessage("Could not load the preset: its state is damaged.", "Load preset");
        EXPECT_EQ(mPlugin->GetParamValues(), before) << cut;
    }
    EXPECT_EQ(mPlugin->GetCurrentPresetName(), "");
    EXPECT_EQ(mHandler.begins, 0);
}

TEST_F(PresetFlowTest, UserPresetWhoseFileIsGoneNamesTheFile)
{
    // The entry has a path but no file behind it. The message gives the bare file name without its
    // folder.
    mPlugin->LoadUserPreset(EntryFor("Gone.cvpreset"));
    ExpectOneMessage("Could not load the preset: not an Elvarossine preset: Gone.cvpreset", "Load preset");
}

TEST_F(PresetFlowTest, UnknownFactoryNameDoesNothing)
{
    // Unlike a user preset that can't be read, an unknown factory name is ignored without a
    // message.
    mPlugin->LoadFactoryPreset("No such preset");
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_EQ(mPlugin->GetCurrentPresetName(), "");
}

TEST_F(PresetFlowTest, FailingLoadWithTheEditorClosedShowsNothing)
{
    CloseEditor();
    mPlugin->LoadUserPreset(EntryFor("Gone.cvpreset"));
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_EQ(mPlugin->GetCurrentPresetName(), "");
}

TEST_F(PresetFlowTest, FactoryPresetSetsExactlyItsValues)
{
    const int widthBefore = mPlugin->GetEditorWidth();
    mPlugin->LoadFactoryPreset("Live vocals");
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_EQ(mPlugin->GetCurrentPresetName(), "Live vocals");
    EXPECT_TRUE(mPlugin->IsCurrentPresetFactory());
    EXPECT_FALSE(mPlugin->IsCurrentPresetShownModified());
    const auto read = elvarossine::plugin::ReadStateChunk(elvarossine::presets::GetFactoryPresets()[0].state.data(),
                                                          elvarossine::presets::GetFactoryPresets()[0].state.size(), 0);
    ASSERT_EQ(read.status, elvarossine::plugin::StateChunkStatus::kComplete);
    EXPECT_EQ(mPlugin->GetParamValues(), read.chunk.values);
    EXPECT_EQ(mPlugin->GetEditorWidth(), widthBefore);
    // One gesture per parameter; with Link on, sending Threshold and Ceiling also runs the link,
    // which finds the pair as stored and re-sends the partner unchanged in a gesture of its own.
    const int linkGestures = read.chunk.values[kLimiterLink] >= 0.5 ? 2 : 0;
    EXPECT_EQ(mHandler.begins, 45 + linkGestures);
    EXPECT_EQ(mHandler.performs, 45 + linkGestures);
    EXPECT_EQ(mHandler.ends, 45 + linkGestures);
}

// ----------------------------------------------------------------- saving

TEST_F(PresetFlowTest, SaveUnderANewNameWritesAtOnceAndMakesItCurrent)
{
    // The escapes are the two UTF-8 bytes of one letter. The request is expected to write straight
    // away, since no RunPendingPresetSave() follows.
    mPlugin->RequestSavePreset("Stimme \xC3\xA4: laut/leise");
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_EQ(mPlugin->GetCurrentPresetName(), "Stimme \xC3\xA4: laut/leise");
    EXPECT_FALSE(mPlugin->IsCurrentPresetFactory());
    EXPECT_FALSE(mPlugin->IsCurrentPresetShownModified());
    const auto presets = mPlugin->GetUserPresets();
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].name, "Stimme \xC3\xA4: laut/leise");
    // Only the file name is altered: the colon and the slash each become a hyphen, while the
    // non-ASCII letter and the spaces stay. The preset keeps its full name inside the file, as the
    // check above shows.
    EXPECT_EQ(presets[0].path, Folder() / "Stimme \xC3\xA4- laut-leise.cvpreset");
}

TEST_F(PresetFlowTest, SavedStateCarriesTheTrimmedNameAndClearedFlags)
{
    mPlugin->LoadFactoryPreset("Live vocals");
    mPlugin->SavePreset("  Vocals\t", false);
    const auto presets = mPlugin->GetUserPresets();
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].name, "Vocals");
    const auto read = elvarossine::plugin::ReadStateChunk(presets[0].state.data(), presets[0].state.size(), 0);
    ASSERT_EQ(read.status, elvarossine::plugin::StateChunkStatus::kComplete);
    EXPECT_EQ(read.chunk.presetName, "Vocals");
    EXPECT_FALSE(read.chunk.factoryPreset);
    EXPECT_FALSE(read.chunk.modified);
    EXPECT_EQ(read.chunk.values, mPlugin->GetParamValues());
}

TEST_F(PresetFlowTest, SavedPresetLoadsBackItsValues)
{
    mPlugin->LoadFactoryPreset("Mixbus, smooth top end");
    const auto saved = mPlugin->GetParamValues();
    mPlugin->RequestSavePreset("Bus");
    mPlugin->LoadFactoryPreset("Live vocals");
    ASSERT_NE(mPlugin->GetParamValues(), saved);
    mPlugin->LoadUserPreset(mPlugin->GetUserPresets().at(0));
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_EQ(mPlugin->GetParamValues(), saved);
    EXPECT_EQ(mPlugin->GetCurrentPresetName(), "Bus");
    EXPECT_FALSE(mPlugin->IsCurrentPresetFactory());
}

TEST_F(PresetFlowTest, BlankNameSavesNothingAndShowsNothing)
{
    // Both ways of saving are tried, because each must reject a name that is empty once trimmed.
    // Not even the preset folder may appear.
    mPlugin->RequestSavePreset(" \t  ");
    mPlugin->SavePreset("\t", false);
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_FALSE(fs::exists(Folder()));
    EXPECT_EQ(mPlugin->GetCurrentPresetName(), "");
}

TEST_F(PresetFlowTest, CurrentUserPresetIsRewrittenWithoutAQuestion)
{
    mPlugin->RequestSavePreset("Vocals");
    // Swaps the saved state for four bytes behind the plug-in's back, so that a rewrite can be
    // told from a save that did nothing.
    StoreFile("Vocals.cvpreset", "Vocals", {'o', 'l', 'd', '!'});
    mPlugin->RequestSavePreset("Vocals");
    // An idle call would bring up any question still waiting, so the empty box list below covers
    // that case too.
    mPlugin->RunPendingPresetSave();
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_GT(mPlugin->GetUserPresets().at(0).state.size(), 4u) << "rewritten with the current state";
    EXPECT_EQ(mPlugin->GetCurrentPresetName(), "Vocals");
}

TEST_F(PresetFlowTest, ReplacingAnotherPresetAsksAtTheNextIdleCall)
{
    StoreFile("Vocals.cvpreset", "Vocals", {'o', 'l', 'd', '!'});
    const std::string before = ReadBytes(Folder() / "Vocals.cvpreset");
    // Without this the plug-in would have no current preset; with it, the "No" branch can show
    // that the name goes back to, or stays at, "Other".
    mPlugin->RequestSavePreset("Other");  // makes another preset current
    ASSERT_EQ(mPlugin->GetCurrentPresetName(), "Other");

    mPlugin->RequestSavePreset("Vocals");
    EXPECT_TRUE(mBoxes.empty()) << "nothing is asked inside the preset bar's action";
    mPlugin->RunPendingPresetSave();
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].text, "A preset named \"Vocals\" already exists. Replace it?");
    EXPECT_EQ(mBoxes[0].caption, "Save preset");
    EXPECT_EQ(mBoxes[0].type, iplug::kMB_YESNO);

    // No: files and bookkeeping stay.
    mBoxes[0].completion(iplug::kNO);
    EXPECT_EQ(ReadBytes(Folder() / "Vocals.cvpreset"), before);
    EXPECT_EQ(mPlugin->GetCurrentPresetName(), "Other");
    mBoxes.clear();
    mPlugin->RunPendingPresetSave();  // nothing pending any more
    EXPECT_TRUE(mBoxes.empty());

    // Yes: the file is replaced and Vocals becomes current.
    mPlugin->RequestSavePreset("Vocals");
    mPlugin->RunPendingPresetSave();
    ASSERT_EQ(mBoxes.size(), 1u);
    mBoxes[0].completion(iplug::kYES);
    EXPECT_NE(ReadBytes(Folder() / "Vocals.cvpreset"), before);
    EXPECT_EQ(mPlugin->GetCurrentPresetName(), "Vocals");
    EXPECT_FALSE(mPlugin->IsCurrentPresetFactory());
    // "Other" and "Vocals" make two: the file was replaced in place and no second file was added
    // beside it.
    EXPECT_EQ(mPlugin->GetUserPresets().size(), 2u);
}

TEST_F(PresetFlowTest, OnlyTheLastOfTwoPendingSavesIsAsked)
{
    StoreFile("A.cvpreset", "A", {'o', 'l', 'd', '!'});
    StoreFile("B.cvpreset", "B", {'o', 'l', 'd', '!'});
    // Neither name is current and both files exist, so each request on its own would have to ask.
    // The second takes the place of the first.
    mPlugin->RequestSavePreset("A");
    mPlugin->RequestSavePreset("B");
    mPlugin->RunPendingPresetSave();
    // A second idle call would reveal a queue: if the request for "A" had been kept, there would
    // be two boxes instead of one.
    mPlugin->RunPendingPresetSave();
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].text, "A preset named \"B\" already exists. Replace it?");
}

TEST_F(PresetFlowTest, PendingSaveWithTheEditorClosedSavesNothing)
{
    StoreFile("Vocals.cvpreset", "Vocals", {'o', 'l', 'd', '!'});
    const std::string before = ReadBytes(Folder() / "Vocals.cvpreset");
    mPlugin->RequestSavePreset("Vocals");
    // The editor closes between the request and the idle call. With nobody to ask, the request
    // must not count as consent, so the old file stays byte for byte.
    CloseEditor();
    mPlugin->RunPendingPresetSave();
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_EQ(ReadBytes(Folder() / "Vocals.cvpreset"), before);
    EXPECT_EQ(mPlugin->GetCurrentPresetName(), "");
}

TEST_F(PresetFlowTest, SaveAsTheFactoryPresetsNameGoesToTheUserFolder)
{
    mPlugin->LoadFactoryPreset("Live vocals");
    ASSERT_TRUE(mPlugin->IsCurrentPresetFactory());
    mPlugin->RequestSavePreset("Live vocals");
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_EQ(mPlugin->GetCurrentPresetName(), "Live vocals");
    EXPECT_FALSE(mPlugin->IsCurrentPresetFactory());
    EXPECT_TRUE(fs::exists(Folder() / "Live vocals.cvpreset"));
    EXPECT_EQ(elvarossine::presets::GetFactoryPresetNames().size(), 2u);
}

TEST_F(PresetFlowTest, SaveWhereTheFolderCannotBeMadeRollsBack)
{
    mPlugin->RequestSavePreset("First");
    ASSERT_EQ(mPlugin->GetCurrentPresetName(), "First");
    fs::remove_all(Folder());
    // A plain file at the folder's path makes creating the folder fail even for a user with full
    // rights, which removing write permission wouldn't.
    WriteBytes(Folder(), "a file where the preset folder should be");

    mPlugin->RequestSavePreset("Second");
    ExpectOneMessage("Could not save the preset: could not write " + (Folder() / "Second.cvpreset").string(),
                     "Save preset");
    // The name must return to "First" although that preset's file was deleted above: the
    // bookkeeping follows the last successful save, not the disk.
    EXPECT_EQ(mPlugin->GetCurrentPresetName(), "First");
    EXPECT_FALSE(mPlugin->IsCurrentPresetFactory());
}

TEST_F(PresetFlowTest, SaveWhenEveryFileNameIsTakenOverwritesNothing)
{
    StoreFile("Busy.cvpreset", "Other 0", {'o', 'l', 'd', '!'});
    // With the file above this takes 1000 names, "Busy" and "Busy-1" to "Busy-999". Each holds a
    // preset of another name, so none counts as an existing "Busy" that could be replaced after a
    // question.
    for (int n = 1; n <= 999; ++n)
        StoreFile("Busy-" + std::to_string(n) + ".cvpreset", "Other " + std::to_string(n), {'o', 'l', 'd', '!'});
    const std::string before = ReadBytes(Folder() / "Busy.cvpreset");
    mPlugin->RequestSavePreset("Busy");
    ExpectOneMessage("Could not save the preset: every file name for \"Busy\" is already used by another preset or file",
                     "Save preset");
    EXPECT_EQ(ReadBytes(Folder() / "Busy.cvpreset"), before);
    EXPECT_EQ(mPlugin->GetCurrentPresetName(), "");
}

// --------------------------------------------------------------- deleting

TEST_F(PresetFlowTest, DeletingTheCurrentPresetKeepsItCurrent)
{
    mPlugin->RequestSavePreset("Vocals");
    // This list is a copy taken before the deletion, so its path remains usable for the checks
    // afterwards.
    const auto presets = mPlugin->GetUserPresets();
    ASSERT_EQ(presets.size(), 1u);
    mPlugin->DeletePreset(presets[0]);
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_FALSE(fs::exists(presets[0].path));
    // Deleting removes the file only; the sound and its name stay in the plug-in. That is why the
    // next save under this name counts as saving the current preset.
    EXPECT_EQ(mPlugin->GetCurrentPresetName(), "Vocals");

    // A later save writes the file again, without a question.
    mPlugin->RequestSavePreset("Vocals");
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_TRUE(fs::exists(presets[0].path));
}

TEST_F(PresetFlowTest, DeletingAFileThatIsAlreadyGoneNamesTheFile)
{
    mPlugin->DeletePreset(EntryFor("Gone.cvpreset"));
    ExpectOneMessage("Could not delete the preset: could not delete Gone.cvpreset", "Delete preset");
}

}  // namespace
