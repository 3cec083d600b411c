/*
 * Shows a modal box that asks for OK or Yes/No and turns a button click or a key into an
 * EMsgBoxResult. The constructor measures the text and fixes the box, its lines and its buttons;
 * drawing, hover and hit tests then work from those stored values. The order of mButtons ties
 * label, hover index and result together. Clicks, keys and Dismiss all answer through Answer,
 * which closes the overlay and hands on the completion function.
 */
#include "framework/graphics/MessageBoxOverlay.h"

#include <algorithm>

#include "framework/graphics/IGraphics.h"

namespace iplug::igraphics {

namespace {
constexpr IColor kDim(150, 0, 0, 0);
constexpr IColor kBoxFill(255, 32, 32, 35);
constexpr IColor kBoxFrame(255, 78, 78, 84);
constexpr IColor kText(255, 235, 235, 235);
constexpr IColor kButtonFill(255, 52, 52, 58);
constexpr IColor kButtonHover(255, 58, 92, 140);
constexpr float kBoxWidth = 380.f;
constexpr float kPad = 16.f;
constexpr float kCaptionHeight = 22.f;
constexpr float kLineHeight = 17.f;
constexpr float kButtonW = 84.f;
constexpr float kButtonH = 26.f;
constexpr float kButtonGap = 10.f;
}  // namespace

// Without the bold font the caption falls back to Roboto-Regular. Layout runs in the body because
// it measures with mBodyStyle, which must exist by then.
MessageBoxOverlay::MessageBoxOverlay(IGraphics& g, std::string text, std::string caption, EMsgBoxType type,
                                     IMsgBoxCompletionHandlerFunc done)
    : mGraphics(g), mTextStr(std::move(text)), mCaption(std::move(caption)), mType(type), mDone(std::move(done)),
      mCaptionStyle(15.f, kText, g.HasFont("RobotoCondensed-Bold") ? "RobotoCondensed-Bold" : "Roboto-Regular", EAlign::Near),
      mBodyStyle(12.5f, kText, "Roboto-Regular", EAlign::Near), mButtonStyle(12.f, kText, "Roboto-Regular", EAlign::Center) {
  Layout();
}

void MessageBoxOverlay::Layout() {
  // An editor 300 wide gives a box of 280 and a text width of 248.
  const float w = std::min(kBoxWidth, static_cast<float>(mGraphics.Width()) - 20.f);
  const float textW = w - 2.f * kPad;
  // Greedy word wrap; explicit line breaks are kept.
  mLines.clear();
  std::string line;
  auto width = [&](const std::string& s) {
    IRECT r(0, 0, textW, kLineHeight);
    return mGraphics.MeasureText(mBodyStyle, s.c_str(), r);
  };
  size_t i = 0;
  // The test is <= so that one last pass runs at the end of the string; empty text ends up with no
  // lines.
  while (i <= mTextStr.size()) {
    size_t j = mTextStr.find_first_of(" \n", i);
    if (j == std::string::npos)
      j = mTextStr.size();
    const std::string word = mTextStr.substr(i, j - i);
    const std::string candidate = line.empty() ? word : line + " " + word;
    // A word wider than the column stays whole on its line, since an empty line takes its first
    // word unmeasured.
    if (!line.empty() && width(candidate) > textW) {
      mLines.push_back(line);
      line = word;
    } else {
      line = candidate;
    }
    // A break pushes the line even when it is empty, so "a\n\nb" gives three lines and the blank
    // one keeps its height.
    if (j < mTextStr.size() && mTextStr[j] == '\n') {
      mLines.push_back(line);
      line.clear();
    }
    i = j + 1;
  }
  if (!line.empty())
    mLines.push_back(line);

  // Draw steps down by these same amounts, so change both together. One line of text gives 16 + 22
  // + 6 + 17 + 16 + 26 + 16 = 119.
  const float h = kPad + kCaptionHeight + 6.f + kLineHeight * static_cast<float>(mLines.size()) + kPad + kButtonH + kPad;
  const float cx = 0.5f * static_cast<float>(mGraphics.Width());
  const float cy = 0.5f * static_cast<float>(mGraphics.Height());
  mBox = IRECT(cx - 0.5f * w, cy - 0.5f * h, cx + 0.5f * w, cy + 0.5f * h);
  mButtons.clear();
  const int n = mType == kMB_YESNO ? 2 : 1;
  float right = mBox.R - kPad;
  const float bottom = mBox.B - kPad;
  std::vector<IRECT> fromRight;
  for (int k = 0; k < n; ++k) {
    fromRight.emplace_back(right - kButtonW, bottom - kButtonH, right, bottom);
    right -= kButtonW + kButtonGap;
  }
  // Reversed so that index 0 is the leftmost button. Measured from the left edge of a 380 wide
  // box, Yes spans 186 to 270 and No 280 to 364.
  mButtons.assign(fromRight.rbegin(), fromRight.rend());
}

IRECT MessageBoxOverlay::Bounds() const {
  return IRECT(0.f, 0.f, static_cast<float>(mGraphics.Width()), static_cast<float>(mGraphics.Height()));
}

void MessageBoxOverlay::Draw(IGraphics& g) {
  g.FillRect(kDim, Bounds());
  g.FillRoundRect(kBoxFill, mBox, 5.f);
  g.DrawRoundRect(kBoxFrame, mBox.GetPadded(-0.5f), 5.f);
  float y = mBox.T + kPad;
  g.DrawText(mCaptionStyle, mCaption.c_str(), IRECT(mBox.L + kPad, y, mBox.R - kPad, y + kCaptionHeight));
  y += kCaptionHeight + 6.f;
  for (const std::string& line : mLines) {
    g.DrawText(mBodyStyle, line.c_str(), IRECT(mBox.L + kPad, y, mBox.R - kPad, y + kLineHeight));
    y += kLineHeight;
  }
  const char* labels[2] = {mType == kMB_YESNO ? "Yes" : "OK", "No"};
  for (size_t k = 0; k < mButtons.size(); ++k) {
    g.FillRoundRect(static_cast<int>(k) == mHover ? kButtonHover : kButtonFill, mButtons[k], 4.f);
    g.DrawText(mButtonStyle, labels[k], mButtons[k]);
  }
}

OverlayAction MessageBoxOverlay::Answer(EMsgBoxResult result) {
  // The closure holds its own copy and not this, so it does not depend on the overlay still
  // existing.
  IMsgBoxCompletionHandlerFunc done = mDone;
  return OverlayAction::Close([done, result] {
    // With an empty function the box closes without reporting.
    if (done)
      done(result);
  });
}

OverlayAction MessageBoxOverlay::OnMouseDown(float x, float y, const IMouseMod&) {
  for (size_t k = 0; k < mButtons.size(); ++k) {
    if (mButtons[k].Contains(x, y)) {
      if (mType == kMB_YESNO)
        return Answer(k == 0 ? kYES : kNO);
      return Answer(kOK);
    }
  }
  return OverlayAction::Stay();  // modal: the rest of the editor waits
}

void MessageBoxOverlay::OnMouseMove(float x, float y, bool) {
  mHover = -1;
  for (size_t k = 0; k < mButtons.size(); ++k)
    if (mButtons[k].Contains(x, y))
      mHover = static_cast<int>(k);
}

// Return gives the affirmative answer, Escape the same one as Dismiss; in an OK box both give kOK.
OverlayAction MessageBoxOverlay::OnKeyDown(const IKeyPress& key) {
  if (key.vk == kVK_RETURN)
    return Answer(mType == kMB_YESNO ? kYES : kOK);
  if (key.vk == kVK_ESCAPE)
    return Answer(mType == kMB_YESNO ? kNO : kOK);
  return OverlayAction::Stay();
}

}  // namespace iplug::igraphics
