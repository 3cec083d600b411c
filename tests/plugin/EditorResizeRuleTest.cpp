// The plug-in's editor size rule, as the host's size proposals and the state reader meet it.

#include "plugin/Elvarossine.h"
#include "plugin/StateChunk.h"

#include "tests/framework/TestPlug.h"
#include "tests/plugin/ElvarossineStateTestAccess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Feeds host size proposals at several screen scales to ConstrainEditorResize and checks both its
// verdict and the size it writes back. One plug-in serves the whole table, with its screen scale
// set before each query. The expected sizes keep the aspect of 880 to 628. At scales 1 and 1.5 the
// smallest is 660 x 471, while the largest grows with the scale, from 1760 x 1256 to 2640 x 1884.
struct ResizeCase {
  float screenScale;
  int width;
  int height;
  bool acceptable;
  int adjustedWidth;
  int adjustedHeight;
};

const ResizeCase kResizeCases[] = {
    {1.0f, 880, 628, true, 880, 628},
    {1.0f, 660, 471, true, 660, 471},
    {1.0f, 1760, 1256, true, 1760, 1256},
    {1.0f, 1000, 700, false, 981, 700},
    {1.0f, 700, 700, false, 700, 500},
    {1.0f, 2000, 2000, false, 1760, 1256},
    {1.0f, 100, 100, false, 660, 471},
    {1.0f, 1100, 786, false, 1100, 785},
    {1.0f, 1320, 941, false, 1319, 941},
    {1.0f, 1320, 942, true, 1320, 942},
    {1.0f, 2640, 1884, false, 1760, 1256},
    {1.5f, 2640, 1884, true, 2640, 1884},
    {1.5f, 5000, 5000, false, 2640, 1884},
    {1.5f, 880, 628, true, 880, 628},
    {1.5f, 100, 100, false, 660, 471},
    {1.5f, 1000, 700, false, 981, 700},
    {1.5f, 2000, 2000, false, 2000, 1427},
    // Screen scales below 1 keep the largest size of scale 1.
    {0.75f, 5000, 5000, false, 1760, 1256},
};

TEST(EditorResizeRule, SizesAtScreenScalesOneAndOneAndAHalf) {
  testing_vst3::PlugHandle<Elvarossine> plug(new Elvarossine(iplug::InstanceInfo{}));
  ElvarossineStateTestAccess access(*plug);
  const iplug::IEditorDelegate& delegate = *plug;
  for (const ResizeCase& c : kResizeCases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " at " << c.screenScale);
    access.SetScreenScale(c.screenScale);
    // Copies, because the call adjusts both arguments in place: at scale 1 a proposal of 1000 x
    // 700 comes back as 981 x 700, since 700 * 880 / 628 is about 980.9.
    int width = c.width;
    int height = c.height;
    EXPECT_EQ(delegate.ConstrainEditorResize(width, height), c.acceptable);
    EXPECT_EQ(width, c.adjustedWidth);
    EXPECT_EQ(height, c.adjustedHeight);
  }
}

// Whatever the rule gives, it keeps: a second pass accepts the size unchanged. Checked for every
// width and height within and around the limits, at the screen scales a monitor commonly has.
TEST(EditorResizeRule, TheRuleKeepsEverySizeItGives) {
  testing_vst3::PlugHandle<Elvarossine> plug(new Elvarossine(iplug::InstanceInfo{}));
  ElvarossineStateTestAccess access(*plug);
  const iplug::IEditorDelegate& delegate = *plug;
  for (const float scale : {1.0f, 1.1f, 1.25f, 1.3f, 1.5f, 1.75f, 2.0f}) {
    access.SetScreenScale(scale);
    int failures = 0;
    for (int w = 600; w <= 4000 && failures < 5; w += 1)
      for (int h = 420; h <= 2900 && failures < 5; h += 37) {
        int width = w, height = h;
        delegate.ConstrainEditorResize(width, height);
        const int onceW = width, onceH = height;
        if (!delegate.ConstrainEditorResize(width, height) || width != onceW || height != onceH) {
          ADD_FAILURE() << w << " x " << h << " at " << scale << " gives " << onceW << " x " << onceH
                        << ", which the rule changes to " << width << " x " << height;
          ++failures;
        }
      }
  }
}

std::vector<std::uint8_t> SavedState(Elvarossine& plug) {
  iplug::IByteChunk chunk;
  EXPECT_TRUE(plug.SerializeState(chunk));
  return std::vector<std::uint8_t>(chunk.GetData(), chunk.GetData() + chunk.Size());
}

void Restore(Elvarossine& plug, const std::vector<std::uint8_t>& bytes) {
  iplug::IByteChunk chunk;
  chunk.PutBytes(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_GT(plug.UnserializeState(chunk, 0), 0);
}

struct StoredSizeCase {
  const char* what;
  int width;
  int height;
};

// A state restored and saved, then restored and saved again, saves the same bytes.
TEST(EditorResizeRule, RestoreAndSaveAreAFixedPointForEveryStoredSize) {
  const StoredSizeCase cases[] = {
      {"base size", 880, 628},
      {"a window scale", 1100, 785},
      {"narrower than the aspect", 875, 628},
      {"the reported case saved once", 875, 624},
      {"wider than the aspect", 885, 628},
      {"taller than the aspect", 880, 633},
      {"lower than the aspect", 880, 624},
      {"off the aspect near the largest", 1755, 1256},
      {"off the aspect near the smallest", 662, 471},
      {"smallest", 660, 471},
      {"largest", 1760, 1256},
      {"below the smallest", 600, 428},
      {"above the largest", 2000, 1427},
      {"one pixel", 1, 1},
  };
  for (const float scale : {1.0f, 1.25f, 1.5f, 2.0f})
    for (const StoredSizeCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.what << ": " << c.width << " x " << c.height << " at " << scale);
      testing_vst3::PlugHandle<Elvarossine> plug(new Elvarossine(iplug::InstanceInfo{}));
      ElvarossineStateTestAccess(*plug).SetScreenScale(scale);
      elvarossine::plugin::StateChunk state;
      state.editorWidth = c.width;
      state.editorHeight = c.height;
      state.values = plug->GetParamValues();
      Restore(*plug, elvarossine::plugin::EncodeStateChunk(state));
      const auto once = SavedState(*plug);
      Restore(*plug, once);
      const auto twice = SavedState(*plug);
      EXPECT_EQ(once, twice);
    }
}

}  // namespace
