#include "framework/graphics/DirtyRegions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using iplug::igraphics::DirtyRegions;
using iplug::igraphics::IRECT;

struct Case {
  const char* what;
  std::vector<IRECT> added;
  std::vector<IRECT> expected;  // in any order
};

TEST(DirtyRegions, OverlappingRectanglesMergeAndSeparateOnesStayApart) {
  const std::vector<Case> cases = {
      {"nothing", {}, {}},
      {"an empty rectangle adds nothing", {IRECT()}, {}},
      {"far apart", {IRECT(0, 0, 10, 10), IRECT(100, 100, 110, 110)}, {IRECT(0, 0, 10, 10), IRECT(100, 100, 110, 110)}},
      {"overlapping", {IRECT(0, 0, 10, 10), IRECT(5, 5, 20, 20)}, {IRECT(0, 0, 20, 20)}},
      {"touching edges stay apart", {IRECT(0, 0, 10, 10), IRECT(10, 0, 20, 10)}, {IRECT(0, 0, 10, 10), IRECT(10, 0, 20, 10)}},
      {"a third joins two through their union",
       {IRECT(0, 0, 10, 10), IRECT(30, 0, 40, 10), IRECT(5, 2, 35, 4)},
       {IRECT(0, 0, 40, 10)}},
      {"a merge that then reaches an earlier one",
       {IRECT(0, 20, 10, 30), IRECT(0, 0, 10, 10), IRECT(5, 5, 15, 15), IRECT(12, 12, 14, 25)},
       {IRECT(0, 0, 15, 30)}},
  };
  for (const Case& c : cases) {
    DirtyRegions r;
    for (const IRECT& a : c.added)
      r.Add(a);
    std::vector<IRECT> got = r.Rects();
    EXPECT_EQ(got.size(), c.expected.size()) << c.what;
    for (const IRECT& e : c.expected)
      EXPECT_NE(std::find(got.begin(), got.end(), e), got.end()) << c.what;
  }
}

TEST(DirtyRegions, PastTheLimitEverythingBecomesOneRectangle) {
  DirtyRegions r;
  for (size_t i = 0; i <= DirtyRegions::kMaxRegions; ++i)
    r.Add(IRECT(20.f * i, 0.f, 20.f * i + 5.f, 5.f));
  ASSERT_EQ(r.Rects().size(), 1u);
  EXPECT_EQ(r.Rects()[0], IRECT(0.f, 0.f, 20.f * DirtyRegions::kMaxRegions + 5.f, 5.f));
}

}  // namespace
