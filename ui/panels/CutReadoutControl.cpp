#include "ui/panels/CutReadoutControl.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "framework/NumberText.h"
#include "framework/graphics/IGraphics.h"

namespace smoother_panel {

using namespace iplug::igraphics;

namespace {
int64_t SteadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

CutReadoutControl::CutReadoutControl(const IRECT& bounds, CutHook cutHook)
    : IControl(bounds), mCutHook(std::move(cutHook)), mLastTimeNs(SteadyNowNs()) {
  SetIgnoreMouse(true);
}

void CutReadoutControl::Advance(int64_t nowNs) {
  // The difference is taken in whole nanoseconds, as a float could not hold the raw clock finely
  // enough. After a long pause in drawing at most 0.25 s counts.
  const float dt = std::min(static_cast<float>(static_cast<double>(nowNs - mLastTimeNs) / 1e9), kMaxFrameSeconds);
  mLastTimeNs = nowNs;
  const float live = mCutHook ? mCutHook() : 0.f;
  mHoldSeconds += dt;
  // An equal value also restarts the hold, so a steady cut does not start to fall.
  if (live >= mHeldCutDb) {
    mHeldCutDb = live;
    mHoldSeconds = 0.f;
  } else if (mHoldSeconds > kHoldSeconds) {
    // At dt = 0.02 the factor is 0.12, so 6 dB held over 1 dB live falls to 5.4. The cap at 1
    // stops long frames overshooting.
    mHeldCutDb += (live - mHeldCutDb) * std::min(kFallRate * dt, 1.f);
  }
}

std::string CutReadoutControl::ValueText() const {
  if (mHeldCutDb > kShownCutDb)
    return "\xE2\x88\x92" + iplug::FormatFixed(mHeldCutDb, 1) + " dB";
  return "0.0 dB";
}

void CutReadoutControl::OnDisplayFrame() {
  Advance(SteadyNowNs());
  std::string text = ValueText();
  if (text == mShownText)
    return;
  mShownText = std::move(text);
  SetDirty(false);
}

void CutReadoutControl::Draw(IGraphics& g) {
  g.DrawText(mCaptionText, "CUT", IRECT(mRECT.L, mRECT.T, mRECT.R, mRECT.T + 13.f));
  const std::string value = ValueText();
  g.DrawText(mCutValueText, value.c_str(), IRECT(mRECT.L, mRECT.T + 14.f, mRECT.R, mRECT.B));
}

}  // namespace smoother_panel
