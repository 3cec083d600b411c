// The stage panels as the editor builds them: shades and the TRUE PEAK label from the values at
// build time and afterwards through the parameter hook, whatever moved the value; knobs, pills
// and captions bound to their parameters; texts at their places; rebuilds after a theme change.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/ITextControl.h"
#include "plugin/Elvarossine.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "tests/framework/Vst3TestDoubles.h"
#include "tests/ui/EditorTestSupport.h"
#include "ui/controls/PillToggleControl.h"
#include "ui/controls/RingKnobControl.h"
#include "ui/ControlTag.h"
#include "ui/StagePanels.h"

namespace {

using namespace iplug::igraphics;
using namespace elvarossine::ui;

// The plug-in with its stage panels built on a graphics object without a window.
class StagePanelsTest : public ::testing::Test {
 protected:
  // The handler is connected once the plug-in is initialized, so the edits that the tests trigger
  // from then on are recorded in handler.calls.
  StagePanelsTest() {
    plugin.initialize(nullptr);
    plugin.setComponentHandler(&handler);
  }
  // Takes things down in the reverse order: the plug-in lets go of the graphics before g is
  // destroyed, and of the handler before it terminates. Resetting g first would leave the plug-in
  // holding a pointer to a dead object.
  ~StagePanelsTest() override {
    plugin.AttachGraphics(nullptr);
    g.reset();
    plugin.setComponentHandler(nullptr);
    plugin.terminate();
  }
  // Can be called repeatedly in one test. The first call creates the graphics; later calls reuse
  // it and clear its controls, since a second set on top of the old one would double every group
  // and tag. The plug-in is detached while the controls go and attached again before the panels
  // are built. Control pointers fetched before a call are dead after it, so tests look them up
  // again.
  void Build() {
    if (g) {
      plugin.AttachGraphics(nullptr);
      g->RemoveAllControls();
    } else {
      g = MakeGraphics(plugin, 880, 628);
    }
    plugin.AttachGraphics(g.get());
    BuildPanels(plugin, *g);
  }
  // Converts a plain value, such as -6 dB, to the 0..1 form the VST3 calls expect, using the
  // parameter's own range.
  double Norm(int param, double value) const { return plugin.GetParam(param)->ToNormalized(value); }
  // Changes a parameter by the route a host uses for automation, without the begin and end calls
  // that surround an edit in EditorSets.
  void HostSets(int param, double value) {
    plugin.setParamNormalized(static_cast<Steinberg::Vst::ParamID>(param), Norm(param, value));
  }
  // Sends a change the way a control does: begin, one value, end. Begin and end must stay paired
  // around the value for the host to see one complete gesture.
  void EditorSets(int param, double value) {
    plugin.BeginInformHostOfParamChangeFromUI(param);
    plugin.SendParameterValueFromUI(param, Norm(param, value));
    plugin.EndInformHostOfParamChangeFromUI(param);
  }
  // Collects the group's controls in the order the graphics visits them. The rectangle lists in
  // the shade test are compared in that order, so it matters for groups with more than one
  // control.
  std::vector<IControl*> Group(const char* name) {
    std::vector<IControl*> out;
    g->ForControlInGroup(name, [&](IControl& c) { out.push_back(&c); });
    return out;
  }
  // Shown: every control of the group visible; hidden: every one hidden; "mixed" is a fault.
  std::string GroupState(const char* name) {
    // An empty group has to be caught before the last return: with both counts at zero, hidden ==
    // 0 would report it as "shown".
    int shown = 0, hidden = 0;
    for (IControl* c : Group(name))
      (c->IsHidden() ? hidden : shown)++;
    if (shown + hidden == 0)
      return "missing";
    return hidden == 0 ? "shown" : shown == 0 ? "hidden" : "mixed";
  }

  // Members are destroyed from the bottom up, so the handler, declared first, outlives the plug-in
  // that was given its address.
  testing_vst3::RecordingHandler handler;
  Elvarossine plugin{iplug::InstanceInfo{}};
  std::unique_ptr<IGraphics> g;
};

TEST_F(StagePanelsTest, ShadesCoverTheirStagesAndBypassCoversEverything) {
  Build();
  const auto rects = [&](const char* group) {
    std::vector<IRECT> out;
    for (IControl* c : Group(group))
      out.push_back(c->GetRECT());
    return out;
  };
  // The smoother shade is two rectangles that leave out the title row, where its pill sits at 111
  // to 135. The width and limiter shades likewise start at 418, below their pills, which end at
  // 413. A stage that is off can therefore be dimmed while its pill stays bright. The bypass
  // rectangle starts at 96 and takes in the title rows as well.
  EXPECT_EQ(rects(kSmootherShadeGroup), (std::vector<IRECT>{IRECT(28, 144, 852, 360), IRECT(14, 373, 352, 574)}));
  EXPECT_EQ(rects(kWidthShadeGroup), (std::vector<IRECT>{IRECT(353, 418, 556, 574)}));
  EXPECT_EQ(rects(kLimiterShadeGroup), (std::vector<IRECT>{IRECT(557, 418, 866, 574)}));
  EXPECT_EQ(rects(kBypassShadeGroup), (std::vector<IRECT>{IRECT(14, 96, 866, 574)}));
  // The shades lie on top of the panels and ignore the mouse, so what they dim stays usable.
  for (const char* group : {kSmootherShadeGroup, kWidthShadeGroup, kLimiterShadeGroup, kBypassShadeGroup})
    for (IControl* c : Group(group)) {
      EXPECT_TRUE(c->GetIgnoreMouse()) << group;
      // Shades are reached by group name only; a tag on one would also break the exact tag list
      // checked further down.
      EXPECT_EQ(c->GetTag(), iplug::kNoTag) << group;
    }
  // Controls are drawn in the order they were attached, so the last one lies on top. Anything
  // attached after the bypass shade would stay undimmed in bypass.
  IControl* last = g->GetControl(g->NControls() - 1);
  EXPECT_EQ(last->GetGroup(), kBypassShadeGroup);
}

TEST_F(StagePanelsTest, ShadesAndTheHeldLabelStartFromTheValuesAtBuildTime) {
  // Each row holds five parameter values and the state they should produce. A stage shade is shown
  // when its parameter is 0, the bypass shade when its parameter is 1, and none depends on the
  // others: the last row has all four shown at once. The label follows TRUE PEAK alone, so the
  // third row shows it although the limiter is off.
  const struct Case {
    double bypass, smoother, width, limiter, truePeak;
    const char *bypassShade, *smootherShade, *widthShade, *limiterShade;
    bool heldShown;
  } cases[] = {
      {0, 1, 1, 1, 0, "hidden", "hidden", "hidden", "hidden", false},
      {0, 0, 1, 1, 0, "hidden", "shown", "hidden", "hidden", false},
      {0, 1, 0, 0, 1, "hidden", "hidden", "shown", "shown", true},
      {1, 1, 1, 1, 1, "shown", "hidden", "hidden", "hidden", true},
      {1, 0, 0, 0, 0, "shown", "shown", "shown", "shown", false},
  };
  for (const Case& c : cases) {
    plugin.AttachGraphics(nullptr);  // set while the editor is closed, as a restored state is
    HostSets(kBypass, c.bypass);
    HostSets(kSmootherActive, c.smoother);
    HostSets(kWidthActive, c.width);
    HostSets(kLimiterActive, c.limiter);
    HostSets(kLimiterTruePeak, c.truePeak);
    Build();
    // Identifies the row in a failure message, as all rows share the same expectations.
    const std::string where = "bypass " + std::to_string(c.bypass) + " smoother " + std::to_string(c.smoother) +
                              " width " + std::to_string(c.width) + " limiter " + std::to_string(c.limiter);
    EXPECT_EQ(GroupState(kBypassShadeGroup), c.bypassShade) << where;
    EXPECT_EQ(GroupState(kSmootherShadeGroup), c.smootherShade) << where;
    EXPECT_EQ(GroupState(kWidthShadeGroup), c.widthShade) << where;
    EXPECT_EQ(GroupState(kLimiterShadeGroup), c.limiterShade) << where;
    IControl* held = g->GetControlWithTag(kTagHeldByTruePeak);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(!held->IsHidden(), c.heldShown) << "true peak " << c.truePeak;
  }
}

TEST_F(StagePanelsTest, ShadesFollowHostAutomationAndEditorChangesAlike) {
  Build();
  // Each parameter is moved away and back by two different routes, for example the smoother off by
  // the host and on again by the editor. The rows build on each other: every second one undoes the
  // step before it, so their order counts.
  const struct Step {
    bool fromHost;
    int param;
    double value;
    const char* group;
    const char* state;
  } steps[] = {
      {true, kSmootherActive, 0, kSmootherShadeGroup, "shown"},
      {false, kSmootherActive, 1, kSmootherShadeGroup, "hidden"},
      {false, kWidthActive, 0, kWidthShadeGroup, "shown"},
      {true, kWidthActive, 1, kWidthShadeGroup, "hidden"},
      {true, kLimiterActive, 0, kLimiterShadeGroup, "shown"},
      {false, kLimiterActive, 1, kLimiterShadeGroup, "hidden"},
      {false, kBypass, 1, kBypassShadeGroup, "shown"},
      {true, kBypass, 0, kBypassShadeGroup, "hidden"},
  };
  for (const Step& s : steps) {
    if (s.fromHost)
      HostSets(s.param, s.value);
    else
      EditorSets(s.param, s.value);
    EXPECT_EQ(GroupState(s.group), s.state) << (s.fromHost ? "host" : "editor") << " param " << s.param << " = " << s.value;
  }
}

TEST_F(StagePanelsTest, TheHeldLabelFollowsTruePeakAndIgnoresTheMouse) {
  // Set before the build so that the label starts hidden whatever the parameter's default is.
  HostSets(kLimiterTruePeak, 0);
  Build();
  IControl* held = g->GetControlWithTag(kTagHeldByTruePeak);
  ASSERT_NE(held, nullptr);
  // The label ends at 535, just above the HI-QUALITY pill, which starts at 536 and has the same
  // left and right edges.
  EXPECT_EQ(held->GetRECT(), IRECT(671, 523, 763, 535));
  EXPECT_EQ(static_cast<ITextControl*>(held)->GetStr(), std::string("held by TRUE PEAK"));
  EXPECT_TRUE(held->GetIgnoreMouse());
  EXPECT_TRUE(held->IsHidden());
  EditorSets(kLimiterTruePeak, 1);
  EXPECT_FALSE(held->IsHidden());
  HostSets(kLimiterTruePeak, 0);
  EXPECT_TRUE(held->IsHidden());
}

TEST_F(StagePanelsTest, TitlesKnobNamesAndMeterScaleSitAtTheirPlaces) {
  Build();
  std::vector<std::pair<std::string, IRECT>> found;
  g->ForAllControls([&](IControl& c) {
    if (auto* t = dynamic_cast<ITextControl*>(&c))
      found.emplace_back(t->GetStr(), c.GetRECT());
  });
  // Gives the rectangle of the first control with exactly this text. For a text that is absent it
  // returns a rectangle of -1s, which matches none of the expected places and so fails the
  // comparison.
  const auto rectOf = [&](const std::string& text) {
    for (const auto& [s, r] : found)
      if (s == text)
        return r;
    return IRECT(-1, -1, -1, -1);
  };
  EXPECT_EQ(rectOf("SMOOTHER"), IRECT(28, 110, 160, 134));
  EXPECT_EQ(rectOf("WIDTH"), IRECT(369, 388, 450, 412));
  EXPECT_EQ(rectOf("LIMITER"), IRECT(573, 388, 760, 412));
  EXPECT_EQ(rectOf("NODES"), IRECT(28, 516, 120, 530));
  // Knob names under their knobs.
  EXPECT_EQ(rectOf("DEPTH"), IRECT(18, 464, 98, 480));
  EXPECT_EQ(rectOf("RELEASE"), IRECT(264, 464, 344, 480));
  EXPECT_EQ(rectOf("THRESHOLD"), IRECT(579, 490, 659, 506));
  EXPECT_EQ(rectOf("CEILING"), IRECT(677, 490, 757, 506));
  // The reduction meter's 0, 3, 6 and 12 dB marks; negative marks with the minus sign.
  const struct {
    // The minus is U+2212 written as its three UTF-8 bytes. The digit needs a string literal of
    // its own, because a hex escape runs on through following hex digits and would swallow it.
    const char* text;
    // The scale is linear at 8.75 units per dB down from 426: 3 dB lies at 426 + 26.25 = 452.25
    // and 12 dB at 426 + 105 = 531.
    float centre;
  } marks[] = {{"0", 426.f}, {"\xE2\x88\x92" "3", 452.25f}, {"\xE2\x88\x92" "6", 478.5f}, {"\xE2\x88\x92" "12", 531.f}};
  for (const auto& m : marks) {
    const IRECT r = rectOf(m.text);
    EXPECT_EQ(r, IRECT(754, m.centre - 6.f, 784, m.centre + 6.f)) << m.text;
  }
}


TEST_F(StagePanelsTest, ABuildTakesTheLinkReferencesFromTheValuesOnScreen) {
  HostSets(kLimiterLink, 1);
  // Values that reached the parameters without passing the hook, as a rebuild may find them.
  plugin.GetParam(kLimiterThreshold)->Set(-6.0);
  // Set() writes the parameter directly, so a link reference remembered from earlier would still
  // belong to the old values. Only the build that follows can pick up -6 and -1.
  plugin.GetParam(kLimiterCeiling)->Set(-1.0);
  Build();
  // The ceiling goes from -1 to -3, a change of -2, and the linked threshold moves by the same
  // amount, from -6 to -8. Any other reference for the ceiling would give a different result.
  EditorSets(kLimiterCeiling, -3.0);
  EXPECT_DOUBLE_EQ(plugin.GetParam(kLimiterThreshold)->Value(), -8.0);
}

using elv_ui_test::EditCalls;

// A press and release with the left button, as a click reaches the controls.
void Click(IGraphics& g, float x, float y) {
  // Press and release fall on the same point, so a knob or caption sees no drag in between.
  g.OnMouseDown(x, y, IMouseMod(true));
  g.OnMouseUp(x, y, IMouseMod(true));
}

TEST_F(StagePanelsTest, KnobsDragTheirOwnParametersInOneHostGesture) {
  Build();
  const struct Knob {
    int param;
    IRECT bounds;
    IRECT caption;
  } knobs[] = {
      {kSmootherDepth, IRECT(28, 394, 88, 454), IRECT(18, 482, 98, 496)},
      {kSmootherDetail, IRECT(110, 394, 170, 454), IRECT(100, 482, 180, 496)},
      {kSmootherAttack, IRECT(192, 394, 252, 454), IRECT(182, 482, 262, 496)},
      {kSmootherRelease, IRECT(274, 394, 334, 454), IRECT(264, 482, 344, 496)},
      {kLimiterThreshold, IRECT(589, 424, 649, 484), IRECT(579, 508, 659, 522)},
      {kLimiterCeiling, IRECT(687, 424, 747, 484), IRECT(677, 508, 757, 522)},
      {kWidth, IRECT(368, 434, 456, 522), IRECT(372, 532, 452, 546)},
  };
  for (const Knob& k : knobs) {
    // The knob and its value caption, nothing else, show this parameter.
    std::vector<IRECT> bound;
    // The knob comes first and its caption second, in the order they were attached; the two checks
    // by index below rely on that.
    g->ForControlWithParam(k.param, [&](IControl& c) { bound.push_back(c.GetRECT()); });
    ASSERT_EQ(bound.size(), 2u) << k.param;
    EXPECT_EQ(bound[0], k.bounds) << k.param;
    EXPECT_EQ(bound[1], k.caption) << k.param;

    // Start low enough that an upward drag has room, with the editor showing that value.
    HostSets(k.param, plugin.GetParam(k.param)->FromNormalized(0.25));
    // Cleared after the starting value is set, so that only calls made by the drag are counted.
    handler.calls.clear();
    const float x = k.bounds.MW(), y = k.bounds.MH();
    g->OnMouseDown(x, y, IMouseMod(true));
    g->OnMouseMove(x, y - 20.f, IMouseMod(true));
    // The two moves add up to 40 units upwards. A knob 60 high has a travel of 240, so the value
    // ends at 0.25 + 40/240, about 0.417; the WIDTH knob is 88 high and ends at 0.25 + 40/352,
    // about 0.364.
    g->OnMouseMove(x, y - 40.f, IMouseMod(true));
    g->OnMouseUp(x, y - 40.f, IMouseMod(true));
    // Vertical drag with gearing 4: the knob's height times 4 is the whole travel.
    EXPECT_NEAR(plugin.GetParam(k.param)->GetNormalized(), 0.25 + 40.0 / (k.bounds.H() * 4.0), 1e-6) << k.param;
    const auto calls = EditCalls(handler, k.param);
    // Stops here when calls are lacking, since front() and back() on an empty list are undefined.
    ASSERT_GE(calls.size(), 3u) << k.param;
    EXPECT_EQ(calls.front(), "begin") << k.param;
    EXPECT_EQ(calls.back(), "end") << k.param;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin"), 1) << k.param;
    // One "perform" for each of the two moves, inside a single begin and end, lets a host record
    // the drag as one edit.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "perform"), 2) << k.param;
  }
}

TEST_F(StagePanelsTest, PillsSwitchTheirStagesAndTheLimiterOptions) {
  Build();
  const struct Pill {
    int param;
    IRECT bounds;
  } pills[] = {
      {kSmootherActive, IRECT(766, 111, 852, 135)}, {kWidthActive, IRECT(458, 389, 544, 413)},
      {kLimiterActive, IRECT(766, 389, 852, 413)},  {kLimiterTruePeak, IRECT(573, 536, 665, 560)},
      {kLimiterHiQuality, IRECT(671, 536, 763, 560)},
  };
  for (const Pill& p : pills) {
    HostSets(kLimiterTruePeak, 0);  // else HI-QUALITY is held
    // Remembering the start value makes the check independent of each parameter's default. The
    // second click restores it, so one pill leaves nothing behind for the next.
    const double before = plugin.GetParam(p.param)->Value();
    handler.calls.clear();
    Click(*g, p.bounds.MW(), p.bounds.MH());
    EXPECT_EQ(plugin.GetParam(p.param)->Value(), 1.0 - before) << p.param;
    EXPECT_EQ(EditCalls(handler, p.param), (std::vector<std::string>{"begin", "perform", "end"})) << p.param;
    Click(*g, p.bounds.MW(), p.bounds.MH());
    EXPECT_EQ(plugin.GetParam(p.param)->Value(), before) << p.param;
  }
}

TEST_F(StagePanelsTest, TruePeakHoldsHiQualityOnAndTheLabelSaysWhy) {
  HostSets(kLimiterTruePeak, 1);
  // HI-QUALITY's own value is off on purpose: when the pill then draws as on, that can only come
  // from the hold.
  HostSets(kLimiterHiQuality, 0);
  Build();
  auto* pill = dynamic_cast<quistleden::controls::PillToggleControl*>(g->GetControlWithTag(kTagHiQualityPill));
  ASSERT_NE(pill, nullptr);
  EXPECT_EQ(pill->GetRECT(), IRECT(671, 536, 763, 560));
  EXPECT_EQ(pill->GetParamIdx(), kLimiterHiQuality);
  IControl* held = g->GetControlWithTag(kTagHeldByTruePeak);
  ASSERT_NE(held, nullptr);

  // Held: drawn on whatever its own value, and a click changes nothing.
  EXPECT_TRUE(pill->CurrentLook().locked);
  EXPECT_TRUE(pill->CurrentLook().on);
  EXPECT_FALSE(held->IsHidden());
  handler.calls.clear();
  // The centre of the HI-QUALITY pill; 619, 548 further down is the centre of the TRUE PEAK pill
  // to its left.
  Click(*g, 717, 548);
  EXPECT_EQ(plugin.GetParam(kLimiterHiQuality)->Value(), 0.0);
  // Counts value changes for any parameter, so a click on the held pill may not alter something
  // else either.
  EXPECT_EQ(std::count_if(handler.calls.begin(), handler.calls.end(), [](const auto& c) { return c.what == "perform"; }), 0);

  // TRUE PEAK off from the editor's own pill: the lock goes, the pill redraws with its own value.
  pill->SetClean();
  Click(*g, 619, 548);
  EXPECT_EQ(plugin.GetParam(kLimiterTruePeak)->Value(), 0.0);
  // HI-QUALITY's own value has not changed here, so the redraw has to be caused by the TRUE PEAK
  // change. SetClean before the click is what makes the dirty flag meaningful.
  EXPECT_TRUE(pill->IsDirty());
  EXPECT_FALSE(pill->CurrentLook().locked);
  EXPECT_FALSE(pill->CurrentLook().on);
  EXPECT_TRUE(held->IsHidden());
  Click(*g, 717, 548);
  EXPECT_EQ(plugin.GetParam(kLimiterHiQuality)->Value(), 1.0);

  // Host automation brings the hold back.
  pill->SetClean();
  // The click above left HI-QUALITY on. Turning it off again makes the "on" look below evidence of
  // the hold and not of the value.
  HostSets(kLimiterHiQuality, 0);
  HostSets(kLimiterTruePeak, 1);
  EXPECT_TRUE(pill->IsDirty());
  EXPECT_TRUE(pill->CurrentLook().on);
  EXPECT_FALSE(held->IsHidden());
}

TEST_F(StagePanelsTest, TheTaggedControlsOfThePanelsAreThereOnce) {
  Build();
  std::vector<int> tags;
  g->ForAllControls([&](IControl& c) {
    if (c.GetTag() != iplug::kNoTag)
      tags.push_back(c.GetTag());
  });
  // Sorting makes the comparison independent of build order, but the expected list must then be in
  // ascending tag order. A tag used twice appears as an extra entry, and a newly tagged control
  // has to be added to the list.
  std::sort(tags.begin(), tags.end());
  EXPECT_EQ(tags, (std::vector<int>{kTagReductionMeter, kTagOutputMeter, kTagHiQualityPill, kTagHeldByTruePeak}));
}

TEST_F(StagePanelsTest, DimmedControlsStayUsableThroughTheirShades) {
  HostSets(kLimiterActive, 0);
  HostSets(kBypass, 1);
  Build();
  // Without a visible shade over the knob the drag below would prove nothing.
  ASSERT_EQ(GroupState(kLimiterShadeGroup), "shown");
  // The CEILING knob under the limiter and bypass shades still takes the drag.
  const double before = plugin.GetParam(kLimiterCeiling)->GetNormalized();
  // Starts at the knob's centre and moves 24 units up, a tenth of its 240-unit travel.
  g->OnMouseDown(717, 454, IMouseMod(true));
  g->OnMouseMove(717, 430, IMouseMod(true));
  g->OnMouseUp(717, 430, IMouseMod(true));
  EXPECT_GT(plugin.GetParam(kLimiterCeiling)->GetNormalized(), before);
}


TEST_F(StagePanelsTest, ARebuildKeepsTheSelectedNodeAndTheDeltaLatch) {
  Build();
  // The DELTA click toggles, so the test needs a known starting state.
  ASSERT_FALSE(plugin.GetDeltaListening());
  Click(*g, 710, 123);  // DELTA
  Click(*g, 50, 548);   // the first node chip
  ASSERT_TRUE(plugin.GetDeltaListening());
  ASSERT_EQ(*plugin.GetSelectedNodeRef(), 0);
  // This destroys the latch and the chips, so whatever survives must be held by the plug-in, and
  // the new controls have to take it from there.
  Build();  // as a theme change does
  EXPECT_TRUE(plugin.GetDeltaListening());
  EXPECT_EQ(*plugin.GetSelectedNodeRef(), 0);
  // The rebuilt latch still acts on the plug-in's state.
  Click(*g, 710, 123);
  EXPECT_FALSE(plugin.GetDeltaListening());
}

TEST_F(StagePanelsTest, KnobArcsAndPillsTakeTheThemeAccentOfTheBuild) {
  // Chosen before the build, because the controls receive their accent colour while they are being
  // built.
  plugin.SetThemeIndex(3);  // "Blue"
  Build();
  const IColor blue(255, 0, 184, 255);
  int knobs = 0;
  g->ForAllControls([&](IControl& c) {
    if (auto* k = dynamic_cast<quistleden::controls::RingKnobControl*>(&c)) {
      ++knobs;
      EXPECT_EQ(k->GetStyle().GetColor(kX1), blue) << k->GetParamIdx();
      EXPECT_FALSE(k->GetStyle().mShowLabel);
      EXPECT_FALSE(k->GetStyle().mShowValue);
      EXPECT_FLOAT_EQ(k->GetStyle().mWidgetFrac, 0.92f);
    }
  });
  // The checks above run only for knobs that are found, so without this count a panel with no
  // knobs would pass. Seven is four for the smoother, two for the limiter and one for the width.
  EXPECT_EQ(knobs, 7);
}


TEST_F(StagePanelsTest, ValuesTypedIntoTheKnobCaptionsReachTheirParameters) {
  Build();
  const struct {
    int param;
    float x, y;  // the caption's centre
    const char* typed;
    double value;
  } cases[] = {
      {kSmootherDepth, 58, 489, "25", 25.0},
      {kSmootherRelease, 304, 489, "120", 120.0},
      {kLimiterThreshold, 619, 515, "-7.5", -7.5},
      {kWidth, 412, 539, "40", 40.0},
  };
  for (const auto& c : cases) {
    // Clicking a caption opens the text entry; unless it is open, the keys sent below would not
    // reach the caption.
    Click(*g, c.x, c.y);
    ASSERT_TRUE(g->IsInPlatformTextEntry()) << c.param;
    handler.calls.clear();
    // The whole text arrives as one key event without a key code, and the Return key that follows
    // commits it. The value is typed in the parameter's plain units, not as 0..1.
    IKeyPress text;
    text.vk = kVK_NONE;
    text.utf8 = c.typed;
    g->OnKeyDown(text);
    IKeyPress enter;
    enter.vk = kVK_RETURN;
    g->OnKeyDown(enter);
    // The entry must be closed again before the next case clicks its own caption.
    EXPECT_FALSE(g->IsInPlatformTextEntry()) << c.param;
    EXPECT_NEAR(plugin.GetParam(c.param)->Value(), c.value, 1e-9) << c.param;
    EXPECT_EQ(EditCalls(handler, c.param), (std::vector<std::string>{"begin", "perform", "end"})) << c.param;
  }
}


TEST_F(StagePanelsTest, AThemeChangeRebuildsThePanelsFromTheCurrentValues) {
  // The editor as the plug-in lays it out, rebuilt by the idle work after a theme change.
  g = MakeGraphics(plugin, 880, 628);
  plugin.AttachGraphics(g.get());
  plugin.LayoutUI(*g);
  HostSets(kWidthActive, 0);
  HostSets(kLimiterTruePeak, 1);
  plugin.SetThemeIndex(4);  // "Purple"
  // Setting the theme index alone does not rebuild; the idle call does. The two values set before
  // it must show in the new controls, which did not exist when the parameters changed.
  plugin.OnIdle();
  EXPECT_EQ(GroupState(kWidthShadeGroup), "shown");
  EXPECT_EQ(GroupState(kSmootherShadeGroup), "hidden");
  // Looked up only after the rebuild, since a pointer taken earlier would refer to a deleted
  // control.
  IControl* held = g->GetControlWithTag(kTagHeldByTruePeak);
  ASSERT_NE(held, nullptr);
  EXPECT_FALSE(held->IsHidden());
  int purpleKnobs = 0;
  g->ForAllControls([&](IControl& c) {
    if (auto* k = dynamic_cast<quistleden::controls::RingKnobControl*>(&c))
      purpleKnobs += k->GetStyle().GetColor(kX1) == IColor(255, 134, 0, 255);
  });
  // Counts only knobs in the new accent, so one left in the old colour or missing altogether
  // brings the sum below seven.
  EXPECT_EQ(purpleKnobs, 7);
}

}  // namespace
