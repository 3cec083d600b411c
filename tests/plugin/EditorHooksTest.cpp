// What the parameter hook and the idle work do to an open editor: shades, the TRUE PEAK label and
// the HI-QUALITY pill, knobs of linked values, the theme rebuild, the title and the status line.
// The editor's graphics object is made and laid out as the view does it, without a window, and
// the controls the layout will carry are stood in for by plain controls with the same tags and
// groups.

#include <gtest/gtest.h>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/IPanelControl.h"
#include "framework/graphics/ITextControl.h"
#include "plugin/Elvarossine.h"
#include "tests/framework/Vst3TestDoubles.h"
#include "tests/plugin/ElvarossineIdleTestAccess.h"
#include "tests/support/PluginHandle.h"
#include "ui/ControlTag.h"

#include "pluginterfaces/vst/ivstchannelcontextinfo.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace testing_vst3;
using namespace elvarossine::ui;
using iplug::igraphics::IColor;
using iplug::igraphics::IControl;
using iplug::igraphics::IGraphics;
using iplug::igraphics::IPanelControl;
using iplug::igraphics::IRECT;
using iplug::igraphics::ITextControl;

// A control bound to one parameter, as a knob is.
class BoundControl : public IControl {
public:
  explicit BoundControl(int paramIdx) : IControl(IRECT(0, 0, 10, 10), paramIdx) {}
  void Draw(IGraphics&) override {}
};

class EditorHooksTest : public ::testing::Test {
protected:
  EditorHooksTest() : mPlugin(new Elvarossine(iplug::InstanceInfo{})), mAccess(*mPlugin) {
    mPlugin->setComponentHandler(&mHandler);
    mGraphics = mPlugin->CreateGraphics();
    mPlugin->AttachGraphics(mGraphics.get());
    // The real layout is tested with the editor; here a plain background is all it builds, so the
    // stand-in controls below are the only ones carrying the layout's tags and groups.
    mPlugin->mLayoutFunc = [](IGraphics* g) {
      g->AttachControl(std::make_unique<IPanelControl>(IRECT(0, 0, 880, 628), IColor(255, 10, 10, 10)));
    };
    mPlugin->LayoutUI(*mGraphics);
    mLaidOutControls = mGraphics->NControls();
  }
  ~EditorHooksTest() override {
    // The plug-in is told to forget the graphics before they are destroyed, so it is not left
    // pointing at a dead object.
    mPlugin->AttachGraphics(nullptr);
    mGraphics.reset();
  }

  // The graphics own the control and the caller gets a plain pointer, which is good only until a
  // rebuild removes the controls.
  IControl* Shade(const char* group) {
    return mGraphics->AttachControl(std::make_unique<IPanelControl>(IRECT(0, 0, 10, 10), IColor(128, 0, 0, 0)), iplug::kNoTag,
                                    group);
  }
  ITextControl* Text(int tag) {
    return static_cast<ITextControl*>(mGraphics->AttachControl(std::make_unique<ITextControl>(IRECT(0, 0, 10, 10), "x"), tag));
  }
  double Norm(int param, double value) const { return mPlugin->GetParam(param)->ToNormalized(value); }
  // Takes a plain value, such as -10 for a threshold, and sends it normalized inside a begin and
  // end pair, the way a mouse gesture on a knob reaches the plug-in.
  void EditorSets(int param, double value) {
    mPlugin->BeginInformHostOfParamChangeFromUI(param);
    mPlugin->SendParameterValueFromUI(param, Norm(param, value));
    mPlugin->EndInformHostOfParamChangeFromUI(param);
  }
  // The host's way in: the controller's setter with a normalized value, without a gesture around
  // it.
  void HostSets(int param, double value) {
    mPlugin->setParamNormalized(static_cast<ParamID>(param), Norm(param, value));
  }
  // Clears the dirty marks left by attaching controls and by earlier steps, so that a later
  // IsDirty reflects only what came after this call.
  void CleanAll() {
    mGraphics->ForAllControls([](IControl& c) { c.SetClean(); });
  }
  // Only hands the channel data to the plug-in; the title control follows at the next OnIdle.
  void ChannelName(const char16_t* name, int64 index) {
    AttributeList list;
    list.setString(Steinberg::Vst::ChannelContext::kChannelNameKey, reinterpret_cast<const TChar*>(name));
    list.setInt(Steinberg::Vst::ChannelContext::kChannelIndexKey, index);
    ASSERT_EQ(mPlugin->setChannelContextInfos(&list), kResultTrue);
  }

  RecordingHandler mHandler;
  elv_test::PluginHandle<Elvarossine> mPlugin;
  std::unique_ptr<IGraphics> mGraphics;
  ElvarossineIdleTestAccess mAccess;
  int mLaidOutControls = 0;
};

// ------------------------------------------------------------------ shades and the TRUE PEAK label

TEST_F(EditorHooksTest, SmootherAndBypassShadesFollowTheirSwitchesTogether) {
  IControl* smootherA = Shade(kSmootherShadeGroup);
  IControl* smootherB = Shade(kSmootherShadeGroup);
  IControl* bypass = Shade(kBypassShadeGroup);

  // The steps build on each other. After the third the smoother is on and bypass is on; the fourth
  // turns the smoother off, so both groups show; the fifth ends bypass and only the smoother
  // shades stay. A smoother shade shows when its switch is off, the bypass shade when its switch
  // is on.
  const struct {
    int param;
    double value;
    bool smootherShown;
    bool bypassShown;
  } steps[] = {
      {kSmootherActive, 0, true, false},
      {kSmootherActive, 1, false, false},
      {kBypass, 1, false, true}, // either switch updates both groups
      {kSmootherActive, 0, true, true},
      {kBypass, 0, true, false},
  };
  for (const auto& step : steps) {
    EditorSets(step.param, step.value);
    EXPECT_EQ(!smootherA->IsHidden(), step.smootherShown) << step.param << " = " << step.value;
    EXPECT_EQ(!smootherB->IsHidden(), step.smootherShown) << step.param << " = " << step.value;
    EXPECT_EQ(!bypass->IsHidden(), step.bypassShown) << step.param << " = " << step.value;
  }
}

TEST_F(EditorHooksTest, HostAutomationShowsStageShadesAsAnEditorClickDoes) {
  IControl* width = Shade(kWidthShadeGroup);
  IControl* limiter = Shade(kLimiterShadeGroup);
  IControl* smoother = Shade(kSmootherShadeGroup);

  HostSets(kWidthActive, 0);
  EXPECT_FALSE(width->IsHidden());
  EXPECT_FALSE(smoother->IsHidden()); // untouched: no change of its switch
  HostSets(kLimiterActive, 0);
  EXPECT_FALSE(limiter->IsHidden());

  // Width was switched off by the host and comes back through the editor, so both ways must drive
  // the same shade.
  EditorSets(kWidthActive, 1);
  EXPECT_TRUE(width->IsHidden());
  HostSets(kLimiterActive, 1);
  EXPECT_TRUE(limiter->IsHidden());
}

TEST_F(EditorHooksTest, TruePeakShowsItsLabelAndRedrawsTheHiQualityPill) {
  IControl* pill = Text(kTagHiQualityPill);
  IControl* held = Text(kTagHeldByTruePeak);

  for (double truePeak : {1.0, 0.0, 1.0}) {
    CleanAll();
    EditorSets(kLimiterTruePeak, truePeak);
    EXPECT_TRUE(pill->IsDirty()) << truePeak;
    EXPECT_EQ(held->IsHidden(), truePeak < 0.5) << truePeak;
  }
  // The pill is only redrawn: its own value is not touched, and the host gets no edit (only the
  // latency the switch changes).
  mHandler.calls.clear();
  HostSets(kLimiterTruePeak, 0);
  for (const auto& call : mHandler.calls)
    EXPECT_EQ(call.what, "restart");
  EXPECT_TRUE(held->IsHidden());
}

TEST_F(EditorHooksTest, AStateRestoreShowsTheRestoredSwitches) {
  IControl* width = Shade(kWidthShadeGroup);
  IControl* held = Text(kTagHeldByTruePeak);
  // A second plug-in supplies the state, so the one under test still has its own values until
  // setState.
  Elvarossine* source = new Elvarossine(iplug::InstanceInfo{});
  source->GetParam(kWidthActive)->Set(0.0);
  source->GetParam(kLimiterTruePeak)->Set(1.0);
  MemoryStream stream;
  ASSERT_EQ(source->getState(&stream), kResultOk);
  source->release();

  // Writing left the stream at its end, and setState has to read from the beginning.
  stream.Rewind();
  ASSERT_EQ(mPlugin->setState(&stream), kResultOk);
  EXPECT_FALSE(width->IsHidden());
  EXPECT_FALSE(held->IsHidden());
}

// ------------------------------------------------------------------ linked knobs

TEST_F(EditorHooksTest, TheLinkedKnobShowsItsNewValue) {
  IControl* ceilingKnob = mGraphics->AttachControl(std::make_unique<BoundControl>(kLimiterCeiling));
  IControl* thresholdKnob = mGraphics->AttachControl(std::make_unique<BoundControl>(kLimiterThreshold));
  HostSets(kLimiterThreshold, -6);
  HostSets(kLimiterCeiling, -2);
  // The link goes on last, once the values are in place, and so starts from a distance of 4 dB: -6
  // against -2. Dragging the threshold to -10 must then bring the ceiling to -6.
  HostSets(kLimiterLink, 1);
  CleanAll();

  EditorSets(kLimiterThreshold, -10);
  EXPECT_NEAR(ceilingKnob->GetValue(0), Norm(kLimiterCeiling, -6), 1e-12);
  EXPECT_TRUE(ceilingKnob->IsDirty());

  // A limited move sets the dragged knob back where the link allows it.
  HostSets(kLimiterThreshold, 0);
  HostSets(kLimiterCeiling, -2);
  // The values are now 0 and -2. A ceiling of -1 would need a threshold of +1 to keep the
  // distance, so the move is refused and both knobs must show the old values.
  EditorSets(kLimiterCeiling, -1);
  EXPECT_DOUBLE_EQ(mPlugin->GetParam(kLimiterCeiling)->Value(), -2.0);
  EXPECT_NEAR(ceilingKnob->GetValue(0), Norm(kLimiterCeiling, -2), 1e-12);
  EXPECT_NEAR(thresholdKnob->GetValue(0), Norm(kLimiterThreshold, 0), 1e-12);
}

TEST_F(EditorHooksTest, SetParamFromPluginRefreshesTheBoundControls) {
  IControl* knob = mGraphics->AttachControl(std::make_unique<BoundControl>(kWidth));
  IControl* other = mGraphics->AttachControl(std::make_unique<BoundControl>(kLimiterCeiling));
  CleanAll();
  // No OnIdle follows, so the call itself has to bring the bound knob up to date. The control of
  // another parameter must stay clean.
  mPlugin->SetParamFromPlugin(kWidth, 40.0);
  EXPECT_NEAR(knob->GetValue(0), Norm(kWidth, 40.0), 1e-12);
  EXPECT_TRUE(knob->IsDirty());
  EXPECT_FALSE(other->IsDirty());
}

// ------------------------------------------------------------------ idle work with the editor open

TEST_F(EditorHooksTest, TitleControlShowsTheTrackOrTheProductName) {
  ITextControl* title = Text(kTagTitle);
  ChannelName(u"Vocals", 3);
  mPlugin->OnIdle();
  EXPECT_STREQ(title->GetStr(), "#3: Vocals");

  // An empty name falls back to the product name even though the channel still has an index.
  ChannelName(u"", 3);
  mPlugin->OnIdle();
  EXPECT_STREQ(title->GetStr(), "ELVAROSSINE");

  // Unchanged titles are not written again.
  title->SetStr("something else");
  mPlugin->OnIdle();
  EXPECT_STREQ(title->GetStr(), "something else");
}

TEST_F(EditorHooksTest, StatusLineShowsTheLatencyInItsColour) {
  ITextControl* status = Text(kTagStatus);
  ProcessSetup setup = MakeSetup(48000.0);
  ASSERT_EQ(static_cast<IAudioProcessor*>(mPlugin.get())->setupProcessing(setup), kResultOk);

  mPlugin->OnIdle();
  // The escaped bytes are the UTF-8 middle dot. The space after them also ends the hex escape,
  // which would otherwise take in the digit that follows.
  EXPECT_STREQ(status->GetStr(), "Elvarossine 0.4.21 \xC2\xB7 0 samples latency");
  // Alpha comes first: 77 of 255 is about 30 percent, a faint line while there is no latency. With
  // latency the line turns to an opaque orange.
  EXPECT_EQ(status->GetText().mFGColor, IColor(77, 250, 250, 250));

  HostSets(kLimiterHiQuality, 1);
  mPlugin->OnIdle();
  EXPECT_STREQ(status->GetStr(), "Elvarossine 0.4.21 \xC2\xB7 72 samples latency");
  EXPECT_EQ(status->GetText().mFGColor, IColor(255, 255, 157, 46));

  HostSets(kLimiterHiQuality, 0);
  mPlugin->OnIdle();
  EXPECT_STREQ(status->GetStr(), "Elvarossine 0.4.21 \xC2\xB7 0 samples latency");
  EXPECT_EQ(status->GetText().mFGColor, IColor(77, 250, 250, 250));
}

TEST_F(EditorHooksTest, StatusTextWaitsForItsControl) {
  mPlugin->OnIdle();
  // With no control to write to, the text must not be recorded as shown, or the next idle call
  // would find nothing new and the control would keep its placeholder.
  EXPECT_EQ(mAccess.LastStatusText(), "");
  ITextControl* status = Text(kTagStatus);
  mPlugin->OnIdle();
  EXPECT_STREQ(status->GetStr(), "Elvarossine 0.4.21 \xC2\xB7 0 samples latency");
}

TEST_F(EditorHooksTest, ANewTrackColourRebuildsTheEditorOnce) {
  mAccess.SetThemeIndex(elvarossine::plugin::kThemeDawColor);
  AttributeList list;
  list.setInt(Steinberg::Vst::ChannelContext::kChannelColorKey, 0xFF336699);
  ASSERT_EQ(mPlugin->setChannelContextInfos(&list), kResultTrue);

  Text(kTagTitle); // stands for a control of the old build
  mPlugin->OnIdle();
  // Looked up by tag, because a pointer to the old control would be dangling after the rebuild.
  // The count then shows that the layout ran afresh and was not added on top of the old controls.
  EXPECT_EQ(mGraphics->GetControlWithTag(kTagTitle), nullptr);
  EXPECT_EQ(mGraphics->NControls(), mLaidOutControls);

  // This new marker would vanish in a second rebuild, so finding it afterwards proves that there
  // was none.
  Text(kTagTitle);
  mPlugin->OnIdle(); // same colour: no rebuild
  EXPECT_NE(mGraphics->GetControlWithTag(kTagTitle), nullptr);
}

TEST_F(EditorHooksTest, RebuildLaysOutAfreshWithTheCurrentValues) {
  // Collects the control made by each run of the layout, so its size is the number of builds. The
  // layout function refers to this local and must not run after the test body ends.
  std::vector<IControl*> built;
  mPlugin->mLayoutFunc = [&built](IGraphics* g) {
    built.push_back(g->AttachControl(std::make_unique<BoundControl>(kWidth)));
  };
  mGraphics->AttachControl(std::make_unique<BoundControl>(kWidth)); // a control of the old build
  // The fixture's background and the old knob are both there, so a count of one below means that
  // both were removed.
  ASSERT_GT(mGraphics->NControls(), 1);
  // Set before the rebuild, so the new knob can only get 40 from the parameter when it is built.
  HostSets(kWidth, 40.0);
  mAccess.RequestRetheme();
  mPlugin->OnIdle();

  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(mGraphics->NControls(), 1);
  EXPECT_EQ(mGraphics->GetControl(0), built[0]);
  EXPECT_NEAR(built[0]->GetValue(0), Norm(kWidth, 40.0), 1e-12);
  EXPECT_TRUE(built[0]->IsDirty());
  EXPECT_FALSE(mAccess.RethemeRequested());

  mPlugin->OnIdle(); // the request was taken: no second build
  EXPECT_EQ(built.size(), 1u);
}

TEST_F(EditorHooksTest, TheModifiedMarkRedrawsTheEditor) {
  IControl* any = Text(kTagTitle);
  mAccess.MakePresetCurrent("Mine");
  // Lets the plug-in settle on the new preset first; the next idle call then shows that an
  // unmodified preset causes no redraw.
  mPlugin->OnIdle();
  CleanAll();
  mPlugin->OnIdle();
  EXPECT_FALSE(any->IsDirty());
  // Changes the parameter alone, with no editor or host call, so the idle work has to notice the
  // difference. The text control is not bound to this parameter, so its dirty mark comes from a
  // wider redraw.
  mPlugin->GetParam(kWidth)->Set(mPlugin->GetParam(kWidth)->Value() + 5.0);
  mPlugin->OnIdle();
  EXPECT_TRUE(mPlugin->IsCurrentPresetShownModified());
  EXPECT_TRUE(any->IsDirty());
}

TEST_F(EditorHooksTest, ScreenScaleIsTakenFromTheOpenEditor) {
  mGraphics->SetScreenScale(2.0f);
  // The scale is expected to reach the plug-in only through the idle call, which reads it from the
  // attached graphics.
  mPlugin->OnIdle();
  EXPECT_FLOAT_EQ(mAccess.ScreenScale(), 2.0f);
}

} // namespace
