// The plug-in's state: the chunk as the plug-in writes and reads it, the host's state stream
// through the VST3 interfaces, and damaged states that must change nothing.

#include "framework/graphics/IGraphics.h"
#include "plugin/Elvarossine.h"
#include "plugin/StateChunk.h"

#include "tests/framework/TestPlug.h"
#include "tests/framework/Vst3TestDoubles.h"
#include "tests/plugin/ElvarossineStateTestAccess.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

using namespace testing_vst3;
using elvarossine::plugin::EncodeStateChunk;
using elvarossine::plugin::StateChunk;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the plug-in's saved state at two levels: the chunk that SerializeState writes and
// UnserializeState reads, and the host stream that getState and setState carry. Byte helpers
// encode a StateChunk, overwrite single fields or cut the bytes short, and the tests then compare
// the plug-in's values, sizes, flags and requests with what the bytes should have caused. A chunk
// read returns the position where it ended, or -1 when it refuses the bytes; the framework takes
// its own bypass flag from that position.
PlugHandle<Elvarossine> MakePlug() { return PlugHandle<Elvarossine>(new Elvarossine(iplug::InstanceInfo{})); }

iplug::IByteChunk ToChunk(const Bytes& bytes) {
  iplug::IByteChunk chunk;
  chunk.PutBytes(bytes.data(), static_cast<int>(bytes.size()));
  return chunk;
}

Bytes FromChunk(const iplug::IByteChunk& chunk) {
  const unsigned char* data = chunk.GetData();
  // The null check turns a chunk without data into an empty vector instead of doing pointer
  // arithmetic on null.
  return data ? Bytes(data, data + chunk.Size()) : Bytes{};
}

// Assembles the value lowest byte first, so the expected layout does not depend on the byte order
// of the machine running the test. The bits are gathered unsigned and converted at the end, so FF
// FF FF FF gives -1. An offset past the end throws from at() and fails the test.
std::int32_t Int32At(const Bytes& bytes, std::size_t offset) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < 4; ++i)
    bits |= static_cast<std::uint32_t>(bytes.at(offset + i)) << (8 * i);
  return static_cast<std::int32_t>(bits);
}

double Float64At(const Bytes& bytes, std::size_t offset) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 8; ++i)
    bits |= static_cast<std::uint64_t>(bytes.at(offset + i)) << (8 * i);
  // Reinterprets the bits without rounding, which lets the callers compare doubles with EXPECT_EQ.
  return std::bit_cast<double>(bits);
}

void AppendInt32(Bytes& bytes, std::int32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

// Overwrites four bytes in place, so later fields keep their offsets; that is how a valid chunk
// gets one false length or count. The four bytes must already exist, or at() throws.
void SetInt32At(Bytes& bytes, std::size_t offset, std::int32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    bytes.at(offset + i) = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// Allowed values away from the defaults: each parameter at the same point of its range.
std::vector<double> ValuesAt(Elvarossine& plug, double normalized) {
  std::vector<double> values;
  // Depends on the parameters' ranges and not on their current values, so a test may call it
  // before or after a read and get the same list.
  for (int i = 0; i < plug.NParams(); ++i)
    values.push_back(plug.GetParam(i)->FromNormalized(normalized));
  return values;
}

// The common starting state of the read tests: 11 bytes of name and one value per parameter.
// Fields not set here keep the defaults of StateChunk, and tests change single fields before
// encoding.
StateChunk LiveVocals(Elvarossine& plug) {
  StateChunk chunk;
  chunk.theme = 3;
  chunk.editorWidth = 880;
  chunk.editorHeight = 628;
  chunk.presetName = "Live vocals";
  chunk.values = ValuesAt(plug, 0.3);
  return chunk;
}

// One object implements both VST3 interfaces; the casts select the base through which a host would
// call it.
IComponent* Component(Elvarossine& plug) { return static_cast<IComponent*>(&plug); }
IEditController* Controller(Elvarossine& plug) { return static_cast<IEditController*>(&plug); }

Bytes StreamOf(Elvarossine& plug) {
  MemoryStream stream;
  // Goes through the framework's writer, so the result is the plug-in's chunk followed by the
  // framework's own four-byte bypass flag.
  EXPECT_EQ(Component(plug)->getState(&stream), kResultOk);
  return Bytes(stream.Bytes().begin(), stream.Bytes().end());
}

tresult SetStream(Elvarossine& plug, const Bytes& bytes) {
  // A fresh stream for each call, so reading starts at the first byte whatever was read before.
  MemoryStream stream(std::vector<char>(bytes.begin(), bytes.end()));
  return Component(plug)->setState(&stream);
}

// ---------------------------------------------------------------- writing

TEST(ElvarossineState, WrittenChunkHoldsEveryFieldInPlace) {
  auto plug = MakePlug();
  ElvarossineStateTestAccess access(*plug);
  access.SetCurrentPreset("Live vocals", false);
  access.SetThemeIndex(3);

  iplug::IByteChunk chunk;
  ASSERT_TRUE(plug->SerializeState(chunk));
  const Bytes bytes = FromChunk(chunk);
  // 24 bytes up to the name, 11 of name, 8 for the modified flag and the value count, 45 * 8 = 360
  // of values, and 12 for host bypass, factory flag and the second host bypass.
  ASSERT_EQ(bytes.size(), 415u);
  EXPECT_EQ(std::memcmp(bytes.data(), "1SRC", 4), 0);
  EXPECT_EQ(Int32At(bytes, 4), 2);
  EXPECT_EQ(Int32At(bytes, 8), 3);
  EXPECT_EQ(Int32At(bytes, 12), 880);
  EXPECT_EQ(Int32At(bytes, 16), 628);
  EXPECT_EQ(Int32At(bytes, 20), 11);
  EXPECT_EQ(std::string(bytes.begin() + 24, bytes.begin() + 35), "Live vocals");
  EXPECT_EQ(Int32At(bytes, 35), 0);
  EXPECT_EQ(Int32At(bytes, 39), 45);
  const std::vector<double> values = plug->GetParamValues();
  // The offsets shift with the name length: values start at 32 + 11 = 43, and the last one, at 43
  // + 8 * 44 = 395, ends at 403 where the trailing flags begin.
  for (std::size_t i = 0; i < values.size(); ++i)
    EXPECT_EQ(Float64At(bytes, 43 + 8 * i), values[i]) << i;
  EXPECT_EQ(Int32At(bytes, 403), 0);
  EXPECT_EQ(Int32At(bytes, 407), 0);
  EXPECT_EQ(Int32At(bytes, 411), 0);

  // Read back from the start, the position is that of the second host-bypass copy.
  auto reader = MakePlug();
  EXPECT_EQ(reader->UnserializeState(chunk, 0), 411);
}

TEST(ElvarossineState, WrittenFlagsFollowTheBookkeepingAndTheHostBypass) {
  auto plug = MakePlug();
  ElvarossineStateTestAccess access(*plug);
  access.SetCurrentPreset("Mixbus, smooth top end", true);
  access.SetModifiedAfterSnapshot(true);
  Controller(*plug)->setParamNormalized(iplug::kHostBypassParamId, 1.0);

  iplug::IByteChunk chunk;
  ASSERT_TRUE(plug->SerializeState(chunk));
  const Bytes bytes = FromChunk(chunk);
  const std::size_t name = 22;
  // The same layout with a 22-byte name: 44 + 22 + 360 = 426 bytes. The 44 covers all the fixed
  // int32 fields and the magic.
  ASSERT_EQ(bytes.size(), 44 + name + 360);
  EXPECT_EQ(Int32At(bytes, 24 + name), 1) << "modified";
  EXPECT_EQ(Int32At(bytes, 32 + name + 360), 1) << "host bypass";
  EXPECT_EQ(Int32At(bytes, 36 + name + 360), 1) << "factory flag";
  EXPECT_EQ(Int32At(bytes, 40 + name + 360), 1) << "host bypass again";

  // Swaps which of the two modified flags is set; the chunk has a single field for both, so it
  // must still hold 1.
  access.SetModifiedAfterSnapshot(false);
  access.SetPresetModified(true);
  // Needed because SerializeState appends. Without it the check below would read the first chunk
  // again and pass on its old flag.
  chunk.Clear();
  ASSERT_TRUE(plug->SerializeState(chunk));
  EXPECT_EQ(Int32At(FromChunk(chunk), 24 + name), 1) << "either modified flag counts";
}

TEST(ElvarossineState, WrittenSizeIsAtScreenScaleOne) {
  auto plug = MakePlug();
  ElvarossineStateTestAccess access(*plug);
  access.SetScreenScale(1.5f);
  // The window size is in screen pixels: 1320 / 1.5 = 880 and 942 / 1.5 = 628 are what the chunk
  // must hold, so that a state can move between screens of different scale.
  plug->SetEditorSize(1320, 942);
  iplug::IByteChunk chunk;
  ASSERT_TRUE(plug->SerializeState(chunk));
  EXPECT_EQ(Int32At(FromChunk(chunk), 12), 880);
  EXPECT_EQ(Int32At(FromChunk(chunk), 16), 628);
}

TEST(ElvarossineState, ChunkIsAppendedAndReadFromItsStart) {
  auto plug = MakePlug();
  iplug::IByteChunk chunk;
  const char prefix[7] = {'p', 'r', 'e', 'f', 'i', 'x', '!'};
  chunk.PutBytes(prefix, 7);
  ASSERT_TRUE(plug->SerializeState(chunk));
  EXPECT_EQ(chunk.Size(), 7 + 404);
  auto reader = MakePlug();
  // The returned position counts from the start of the whole chunk, not from the start offset.
  // With no preset name the plug-in's part is 404 bytes, and reading stops 4 before its end, at 7
  // + 400.
  EXPECT_EQ(reader->UnserializeState(chunk, 7), 7 + 400);
}

// ---------------------------------------------------------------- reading

struct ReadCase {
  const char* what;
  std::int32_t version;
  std::int32_t theme;
  std::int32_t width;
  std::int32_t height;
  // Number of values encoded, which may differ from the plug-in's 45 parameters; surplus values
  // are stepped over and parameters without a value take their defaults.
  int count;
  float screenScale;
  // Expected return value. For version 2 it is 24 + 11 + 8 + 8 * count + 8, so 411 for 45 values,
  // 419 for 46 and 51 for none. Version 1 lacks the last 8 and gives 403.
  int position;
  // Expected theme after the read: the out-of-range 7 and -1 both become 0, while 3 stays.
  int theme_;
  // Expected size as the plug-in keeps it, at screen scale 1. It is not clamped to the editor's
  // limits: 16384 x 11692 is kept because its aspect fits, although the editor itself is held to
  // 1760 x 1256.
  int storedWidth;
  int storedHeight;
  int editorWidth;  // the framework's stored size afterwards (880 x 628 from the configuration)
  int editorHeight;
};

// "Live vocals" (11 bytes of name) in every case.
const ReadCase kReadCases[] = {
    {"live vocals", 2, 3, 880, 628, 45, 1.0f, 411, 3, 880, 628, 880, 628},
    {"aspect 1.59 is repaired", 2, 3, 1000, 628, 45, 1.0f, 411, 3, 880, 628, 880, 628},
    {"aspect 1.4016 is kept", 2, 3, 1232, 879, 45, 1.0f, 411, 3, 1232, 879, 1232, 879},
    {"theme 7", 2, 7, 880, 628, 45, 1.0f, 411, 0, 880, 628, 880, 628},
    {"theme -1", 2, -1, 880, 628, 45, 1.0f, 411, 0, 880, 628, 880, 628},
    {"version 1 ends after the values", 1, 3, 880, 628, 45, 1.0f, 403, 3, 880, 628, 880, 628},
    {"count 46 skips the 46th", 2, 3, 880, 628, 46, 1.0f, 419, 3, 880, 628, 880, 628},
    {"count 0 leaves the defaults", 2, 3, 880, 628, 0, 1.0f, 51, 3, 880, 628, 880, 628},
    {"no size is stored as it is", 2, 3, 0, 0, 45, 1.0f, 411, 3, 0, 0, 880, 628},
    {"negative width", 2, 3, -5, 628, 45, 1.0f, 411, 3, -5, 628, 880, 628},
    {"screen scale 1.5", 2, 3, 880, 628, 45, 1.5f, 411, 3, 880, 628, 1320, 942},
    {"largest at screen scale 1.5", 2, 3, 1760, 1256, 45, 1.5f, 411, 3, 1760, 1256, 2640, 1884},
    {"huge size at the aspect", 2, 3, 16384, 11692, 45, 1.0f, 411, 3, 16384, 11692, 1760, 1256},
    {"size beyond any int product", 2, 3, INT_MAX, 1532554071, 45, 4.0f, 411, 3, 880, 628, 3520, 2512},
};

TEST(ElvarossineState, ReadCasesTable) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.what);
    auto plug = MakePlug();
    ElvarossineStateTestAccess access(*plug);
    // Must come before the read, which multiplies the size from the chunk by the screen scale:
    // 1760 x 1256 at 1.5 gives an editor of 2640 x 1884.
    access.SetScreenScale(c.screenScale);

    StateChunk state = LiveVocals(*plug);
    state.version = c.version;
    state.theme = c.theme;
    state.editorWidth = c.width;
    state.editorHeight = c.height;
    // Shortens the list or pads it with a value that stands out. With count 46 only the extra
    // entry is 12345.0, and the loop below shows that the 45 real parameters are unaffected by it.
    state.values.resize(static_cast<std::size_t>(c.count), 12345.0);
    const iplug::IByteChunk chunk = ToChunk(EncodeStateChunk(state));

    EXPECT_EQ(plug->UnserializeState(chunk, 0), c.position);
    EXPECT_EQ(access.ThemeIndex(), c.theme_);
    EXPECT_EQ(access.StoredEditorWidth(), c.storedWidth);
    EXPECT_EQ(access.StoredEditorHeight(), c.storedHeight);
    EXPECT_EQ(plug->GetEditorWidth(), c.editorWidth);
    EXPECT_EQ(plug->GetEditorHeight(), c.editorHeight);
    const std::vector<double> set = ValuesAt(*plug, 0.3);
    for (int i = 0; i < plug->NParams(); ++i) {
      const double expected = i < c.count ? set[static_cast<std::size_t>(i)] : plug->GetParam(i)->GetDefault();
      EXPECT_EQ(plug->GetParam(i)->Value(), expected) << i;
    }
    EXPECT_EQ(plug->GetCurrentPresetName(), "Live vocals");
  }
}

TEST(ElvarossineState, ReadTakesNameFlagsAndAsksForASnapshot) {
  auto plug = MakePlug();
  ElvarossineStateTestAccess access(*plug);
  // Stale bookkeeping put in place first, so that the read can be seen to empty the snapshot and
  // clear the flag.
  access.PresetSnapshot() = {1.0, 2.0};
  access.SetPresetModified(true);

  StateChunk state = LiveVocals(*plug);
  state.presetName = "Abxcd";
  state.modified = true;
  state.factoryPreset = true;
  Bytes withZero = EncodeStateChunk(state);
  // Offset 24 is the first name byte, so 26 is the x of Abxcd and the name becomes Ab. The
  // position returned still counts all 5 stored bytes; otherwise every later field would be read
  // from the wrong place.
  withZero.at(26) = 0;  // the name is taken up to its first zero byte
  ASSERT_EQ(plug->UnserializeState(ToChunk(withZero), 0), 24 + 5 + 8 + 360 + 8);
  EXPECT_EQ(plug->GetCurrentPresetName(), "Ab");
  EXPECT_TRUE(plug->IsCurrentPresetFactory());
  EXPECT_TRUE(access.ModifiedAfterSnapshot());
  // The chunk's modified flag lands in the after-snapshot flag alone. Either flag makes the preset
  // show as modified, as the next check confirms.
  EXPECT_FALSE(access.PresetModified());
  EXPECT_TRUE(plug->IsCurrentPresetShownModified());
  EXPECT_TRUE(access.PresetSnapshot().empty());
  EXPECT_TRUE(access.TakeSnapshotRequest());

  // A version-1 chunk has no factory flag: the current preset is then no factory preset.
  state.version = 1;
  state.modified = false;
  // The read before this one left the factory flag set, so the check below proves that a version-1
  // read clears it and does not merely leave it alone.
  ASSERT_EQ(plug->UnserializeState(ToChunk(EncodeStateChunk(state)), 0), 24 + 5 + 8 + 360);
  EXPECT_FALSE(plug->IsCurrentPresetFactory());
  EXPECT_FALSE(plug->IsCurrentPresetShownModified());
}

TEST(ElvarossineState, ReadAsksForAReThemeOnlyWhenTheThemeChanges) {
  auto plug = MakePlug();
  ElvarossineStateTestAccess access(*plug);
  access.SetThemeIndex(3);
  StateChunk state = LiveVocals(*plug);
  const iplug::IByteChunk same = ToChunk(EncodeStateChunk(state));
  // The chunk carries theme 3, which is already current, so the read must succeed without asking
  // for a re-theme. Theme 1 afterwards is a real change and must ask for one.
  ASSERT_GT(plug->UnserializeState(same, 0), 0);
  EXPECT_FALSE(access.TakeRethemeRequest());
  state.theme = 1;
  ASSERT_GT(plug->UnserializeState(ToChunk(EncodeStateChunk(state)), 0), 0);
  EXPECT_TRUE(access.TakeRethemeRequest());
  EXPECT_EQ(access.ThemeIndex(), 1);
}

TEST(ElvarossineState, ApplyingAFactoryPresetKeepsThemeAndStoredSize) {
  auto plug = MakePlug();
  ElvarossineStateTestAccess access(*plug);
  access.SetThemeIndex(2);
  access.SetStoredEditorSize(1232, 879);
  // While this flag is set, theme and stored size belong to the user and not to the preset: theme
  // 2 and 1232 x 879 survive a chunk with theme 4 and 1320 x 942, but the parameter values are
  // taken.
  access.SetApplyingFactoryPreset(true);

  StateChunk state = LiveVocals(*plug);
  state.theme = 4;
  state.editorWidth = 1320;
  state.editorHeight = 942;
  ASSERT_EQ(plug->UnserializeState(ToChunk(EncodeStateChunk(state)), 0), 411);
  EXPECT_EQ(access.ThemeIndex(), 2);
  EXPECT_FALSE(access.TakeRethemeRequest());
  EXPECT_EQ(access.StoredEditorWidth(), 1232);
  EXPECT_EQ(access.StoredEditorHeight(), 879);
  // The closed editor's size still follows the state.
  EXPECT_EQ(plug->GetEditorWidth(), 1320);
  EXPECT_EQ(plug->GetEditorHeight(), 942);
  EXPECT_EQ(plug->GetParamValues(), ValuesAt(*plug, 0.3));
}

// A graphics object without a window stands for the open editor: only its size and scale count.
class AttachedGraphics {
public:
  AttachedGraphics(Elvarossine& plug, float drawScale)
      : mPlug(plug), mGraphics(plug, 880, 628, iplug::igraphics::IGraphics::kDefaultFps, drawScale) {
    mPlug.AttachGraphics(&mGraphics);
  }
  // Detaches before mGraphics is destroyed, since the destructor body runs ahead of the members'
  // destruction; the plug-in would otherwise keep a dangling pointer. The plug-in must outlive
  // this object, so tests create it first.
  ~AttachedGraphics() { mPlug.AttachGraphics(nullptr); }
  // A copy would detach the plug-in a second time and hold a graphics object that was not
  // attached.
  AttachedGraphics(const AttachedGraphics&) = delete;
  AttachedGraphics& operator=(const AttachedGraphics&) = delete;

private:
  Elvarossine& mPlug;
  iplug::igraphics::IGraphics mGraphics;
};

TEST(ElvarossineState, OpenEditorKeepsItsWindowSize) {
  auto plug = MakePlug();
  ElvarossineStateTestAccess access(*plug);
  const AttachedGraphics editor(*plug, 1.0f);
  StateChunk state = LiveVocals(*plug);
  state.editorWidth = 1320;
  state.editorHeight = 942;
  ASSERT_EQ(plug->UnserializeState(ToChunk(EncodeStateChunk(state)), 0), 411);
  // Only the stored size follows the state here; the framework's size stays at 880 x 628 because
  // the window is open.
  EXPECT_EQ(access.StoredEditorWidth(), 1320);
  EXPECT_EQ(plug->GetEditorWidth(), 880);
  EXPECT_EQ(plug->GetEditorHeight(), 628);
}

TEST(ElvarossineState, OpenEditorWritesItsDrawnSize) {
  auto plug = MakePlug();
  ElvarossineStateTestAccess access(*plug);
  access.SetScreenScale(2.0f);
  plug->SetEditorSize(2201, 1571);  // the window a pixel off from draw scale 1.25 on a screen scale of 2
  const AttachedGraphics editor(*plug, 1.25f);
  iplug::IByteChunk chunk;
  ASSERT_TRUE(plug->SerializeState(chunk));
  // Taken from the draw scale, 880 * 1.25 = 1100 and 628 * 1.25 = 785, and not from the window,
  // whose halves would be 1100.5 and 785.5. A window one pixel off therefore does not creep into
  // the saved size.
  EXPECT_EQ(Int32At(FromChunk(chunk), 12), 1100);
  EXPECT_EQ(Int32At(FromChunk(chunk), 16), 785);
}

TEST(ElvarossineState, StateWithoutMagicIsReadAsPlainParameters) {
  auto plug = MakePlug();
  ElvarossineStateTestAccess access(*plug);
  access.SetCurrentPreset("Keep", false);
  const int themeBefore = access.ThemeIndex();

  iplug::IByteChunk plain;
  for (const double value : ValuesAt(*plug, 0.7))
    plain.Put(&value);
  // 45 doubles of 8 bytes are consumed. Such a list holds parameters only, so preset name and
  // theme must stay as they were.
  EXPECT_EQ(plug->UnserializeState(plain, 0), 360);
  EXPECT_EQ(plug->GetParamValues(), ValuesAt(*plug, 0.7));
  EXPECT_EQ(plug->GetCurrentPresetName(), "Keep");
  EXPECT_EQ(access.ThemeIndex(), themeBefore);
}

// A name length that cannot be a name is damage: the 415 bytes would hold 45 plain values from
// the start, but after the magic they are never read as such, and nothing is read past their end.
TEST(ElvarossineState, ImpossibleNameLengthIsRefusedWithinTheChunk) {
  for (const std::int32_t length : {-1, -24, 392, 10000, INT_MAX}) {
    SCOPED_TRACE(length);
    auto plug = MakePlug();
    ElvarossineStateTestAccess access(*plug);
    access.SetCurrentPreset("Keep", false);
    const std::vector<double> valuesBefore = plug->GetParamValues();
    Bytes bytes = EncodeStateChunk(LiveVocals(*plug));
    SetInt32At(bytes, 20, length);
    EXPECT_EQ(plug->UnserializeState(ToChunk(bytes), 0), -1);
    EXPECT_EQ(plug->GetParamValues(), valuesBefore);
    EXPECT_EQ(plug->GetCurrentPresetName(), "Keep");
    EXPECT_EQ(access.ThemeIndex(), 5);
    EXPECT_EQ(access.StoredEditorWidth(), 0);
  }
}

// ------------------------------------------------- the host's state stream

TEST(ElvarossineState, HostRoundTripGivesIdenticalBytesAndParameters) {
  auto source = MakePlug();
  ASSERT_EQ(Component(*source)->initialize(nullptr), kResultOk);
  for (int i = 0; i < source->NParams(); ++i)
    Controller(*source)->setParamNormalized(static_cast<ParamID>(i), 0.05 + 0.9 * ((i * 7) % 11) / 10.0);
  Controller(*source)->setParamNormalized(iplug::kHostBypassParamId, 1.0);
  ElvarossineStateTestAccess sourceAccess(*source);
  sourceAccess.SetCurrentPreset("Round trip", false);
  sourceAccess.SetThemeIndex(1);
  sourceAccess.SetModifiedAfterSnapshot(true);

  const Bytes stream = StreamOf(*source);
  // The chunk with its 10-byte name plus the framework's int32 behind it, 418 bytes in all.
  ASSERT_EQ(stream.size(), 44u + 10u + 360u + 4u);

  auto target = MakePlug();
  ASSERT_EQ(Component(*target)->initialize(nullptr), kResultOk);
  ASSERT_EQ(SetStream(*target, stream), kResultOk);
  // Writing the state again and comparing bytes also covers fields that the checks below do not
  // read one by one.
  EXPECT_EQ(StreamOf(*target), stream);
  EXPECT_EQ(target->GetParamValues(), source->GetParamValues());
  for (int i = 0; i < target->NParams(); ++i)
    EXPECT_EQ(Controller(*target)->getParamNormalized(static_cast<ParamID>(i)),
              Controller(*source)->getParamNormalized(static_cast<ParamID>(i)))
        << i;
  EXPECT_EQ(Controller(*target)->getParamNormalized(iplug::kHostBypassParamId), 1.0);
  EXPECT_EQ(target->GetCurrentPresetName(), "Round trip");
  EXPECT_TRUE(target->IsCurrentPresetShownModified());
  EXPECT_EQ(ElvarossineStateTestAccess(*target).ThemeIndex(), 1);
}

// The framework reads its bypass flag at the position the reader returns: in a version-2 chunk the
// chunk's own second copy, not the int32 appended after it.
TEST(ElvarossineState, HostBypassComesFromThePositionTheReaderReturns) {
  struct Case {
    const char* what;
    std::int32_t version;
    bool chunkBypass;
    // Given the opposite value of the chunk's own flag in the version-2 cases, so the result tells
    // which of the two the framework read.
    std::int32_t appended;
    bool bypassed;
  };
  const Case cases[] = {
      {"on in the chunk", 2, true, 0, true},
      {"off in the chunk", 2, false, 1, false},
      {"version 1: the int32 after the values", 1, true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto plug = MakePlug();
    StateChunk state = LiveVocals(*plug);
    state.version = c.version;
    state.hostBypass = c.chunkBypass;
    Bytes bytes = EncodeStateChunk(state);
    AppendInt32(bytes, c.appended);
    ASSERT_EQ(SetStream(*plug, bytes), kResultOk);
    EXPECT_EQ(plug->GetBypassed(), c.bypassed);
  }

  // A plain parameter list from the framework's own writer, with its bypass flag after it.
  auto plug = MakePlug();
  iplug::IByteChunk plain;
  for (const double value : ValuesAt(*plug, 0.6))
    plain.Put(&value);
  const std::int32_t on = 1;
  plain.Put(&on);
  // The plain reader returns 360, which is exactly where this flag was appended.
  ASSERT_EQ(SetStream(*plug, FromChunk(plain)), kResultOk);
  EXPECT_TRUE(plug->GetBypassed());
  EXPECT_EQ(plug->GetParamValues(), ValuesAt(*plug, 0.6));
}

// ------------------------------------------------------ damaged states

// Everything a state restore can change, to compare before and after.
struct Observed {
  std::vector<double> values;
  int theme;
  int storedWidth;
  int storedHeight;
  int editorWidth;
  int editorHeight;
  std::string name;
  bool factory;
  bool presetModified;
  bool modifiedAfterSnapshot;
  std::vector<double> snapshot;
  bool bypassed;
  // Compares every member, doubles without tolerance. A field added to the struct is compared
  // automatically but must also be filled in by Observe.
  bool operator==(const Observed&) const = default;
};

Observed Observe(Elvarossine& plug) {
  ElvarossineStateTestAccess access(plug);
  // The values are matched to the members by position, so this order must follow the declaration;
  // two ints exchanged would still compile.
  return {plug.GetParamValues(),         access.ThemeIndex(),         access.StoredEditorWidth(),
          access.StoredEditorHeight(),   plug.GetEditorWidth(),       plug.GetEditorHeight(),
          plug.GetCurrentPresetName(),   plug.IsCurrentPresetFactory(), access.PresetModified(),
          access.ModifiedAfterSnapshot(), access.PresetSnapshot(),     plug.GetBypassed()};
}

Bytes Cut(const Bytes& bytes, std::size_t size) { return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(size)); }

TEST(ElvarossineState, DamagedStatesAreRefusedWithoutAnyChange) {
  auto plug = MakePlug();
  ElvarossineStateTestAccess access(*plug);
  // A restored state to start from, then bookkeeping as the idle work leaves it.
  StateChunk kept = LiveVocals(*plug);
  kept.theme = 2;
  kept.editorWidth = 1232;
  kept.editorHeight = 879;
  kept.presetName = "Keep";
  kept.factoryPreset = true;
  kept.hostBypass = true;
  Bytes keptStream = EncodeStateChunk(kept);
  AppendInt32(keptStream, 1);
  ASSERT_EQ(SetStream(*plug, keptStream), kResultOk);
  access.TakeRethemeRequest();
  access.TakeSnapshotRequest();
  access.PresetSnapshot() = plug->GetParamValues();
  access.SetPresetModified(true);
  const Observed before = Observe(*plug);

  StateChunk other = LiveVocals(*plug);
  other.theme = 4;
  other.editorWidth = 1320;
  other.editorHeight = 942;
  other.presetName = "Other";
  other.values = ValuesAt(*plug, 0.9);
  const Bytes full = EncodeStateChunk(other);  // 5 bytes of name: values from 37 to 397

  Bytes countTooLarge = full;
  SetInt32At(countTooLarge, 33, 1000);
  Bytes shortNegativeName = Cut(full, 100);
  SetInt32At(shortNegativeName, 20, -8);
  Bytes shortLongName = Cut(full, 100);
  SetInt32At(shortLongName, 20, 90);
  Bytes shortNegativeCount = Cut(full, 100);
  SetInt32At(shortNegativeCount, 33, -1);
  // The same damage with bytes enough for a plain list: the magic says it is a chunk, so its
  // header bytes are never taken for parameter values.
  Bytes negativeName = full;
  SetInt32At(negativeName, 20, -8);
  Bytes longName = full;
  SetInt32At(longName, 20, 1000);
  Bytes negativeCount = full;
  SetInt32At(negativeCount, 33, -1);
  Bytes shortPlainList;
  for (int i = 0; i < 44; ++i)
    AppendInt32(shortPlainList, i);

  const std::pair<const char*, Bytes> damaged[] = {
      {"empty", {}},
      {"magic only", Cut(full, 4)},
      {"cut in the header", Cut(full, 17)},
      {"cut in the name", Cut(full, 26)},
      {"cut before the count", Cut(full, 35)},
      {"cut after the count", Cut(full, 37)},
      {"cut after one value", Cut(full, 45)},
      {"cut inside a value", Cut(full, 37 + 8 * 20 + 3)},
      {"cut before the last value", Cut(full, 37 + 8 * 44)},
      {"cut in the last value", Cut(full, 37 + 8 * 45 - 1)},
      {"count beyond the bytes", countTooLarge},
      {"negative name length, too short for plain values", shortNegativeName},
      {"name beyond the bytes, too short for plain values", shortLongName},
      {"negative count, too short for plain values", shortNegativeCount},
      {"negative name length", negativeName},
      {"name beyond the bytes", longName},
      {"negative count", negativeCount},
      {"plain list cut short", shortPlainList},
  };
  for (const auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    EXPECT_EQ(plug->UnserializeState(ToChunk(bytes), 0), -1);
    EXPECT_TRUE(Observe(*plug) == before);
    EXPECT_EQ(SetStream(*plug, bytes), kResultFalse);
    EXPECT_TRUE(Observe(*plug) == before);
    EXPECT_FALSE(access.TakeRethemeRequest());
    EXPECT_FALSE(access.TakeSnapshotRequest());
  }
  EXPECT_EQ(plug->UnserializeState(ToChunk(full), -1), -1);
  EXPECT_TRUE(Observe(*plug) == before);
}

}  // namespace
