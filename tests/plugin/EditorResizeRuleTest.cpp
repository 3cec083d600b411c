// The plug-in's editor size rule, as the host's size proposals and the state reader meet it.

#include "plugin/Elvarossine.h"

#include "tests/framework/TestPlug.h"
#include "tests/plugin/ElvarossineStateTestAccess.h"

#include <gtest/gtest.h>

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

}  // namespace
