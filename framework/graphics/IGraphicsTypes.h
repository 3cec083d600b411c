// Plain value types of the editor layer: colours, rectangles, blends, mouse
// modifiers, cursors and message-box kinds. Geometry is in base units.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>

namespace iplug {

// Message boxes are drawn inside the editor and answer asynchronously.
enum EMsgBoxType { kMB_OK = 0, kMB_YESNO = 4 };
enum EMsgBoxResult { kNoResult = 0, kOK = 1, kYES = 6, kNO = 7 };
using IMsgBoxCompletionHandlerFunc = std::function<void(EMsgBoxResult)>;

constexpr int kNoParameter = -1;
constexpr int kNoValIdx = -1;
constexpr int kNoTag = -1;

namespace igraphics {

struct IColor {
  int A = 255;
  int R = 0;
  int G = 0;
  int B = 0;

  constexpr IColor() = default;
  constexpr IColor(int a, int r, int g, int b) : A(a), R(r), G(g), B(b) {}

  constexpr bool operator==(const IColor&) const = default;
};

inline constexpr IColor COLOR_TRANSPARENT(0, 0, 0, 0);
inline constexpr IColor COLOR_BLACK(255, 0, 0, 0);
inline constexpr IColor COLOR_WHITE(255, 255, 255, 255);
inline constexpr IColor COLOR_MID_GRAY(255, 150, 150, 150);
inline constexpr IColor COLOR_LIGHT_GRAY(255, 200, 200, 200);
inline constexpr IColor COLOR_DARK_GRAY(255, 70, 70, 70);
inline constexpr IColor COLOR_RED(255, 255, 0, 0);
inline constexpr IColor COLOR_GREEN(255, 0, 255, 0);
inline constexpr IColor COLOR_BLUE(255, 0, 0, 255);

// Rectangle (left, top, right, bottom); the right and bottom edges are exclusive for hit tests.
struct IRECT {
  float L = 0.f;
  float T = 0.f;
  float R = 0.f;
  float B = 0.f;

  constexpr IRECT() = default;
  constexpr IRECT(float l, float t, float r, float b) : L(l), T(t), R(r), B(b) {}
  constexpr bool operator==(const IRECT&) const = default;

  constexpr float W() const { return R - L; }
  constexpr float H() const { return B - T; }
  constexpr float MW() const { return 0.5f * (L + R); }
  constexpr float MH() const { return 0.5f * (T + B); }
  constexpr bool Empty() const { return L == 0.f && T == 0.f && R == 0.f && B == 0.f; }
  constexpr bool Contains(float x, float y) const { return x >= L && x < R && y >= T && y < B; }
  constexpr bool Contains(const IRECT& r) const { return r.L >= L && r.R <= R && r.T >= T && r.B <= B; }

  constexpr bool Intersects(const IRECT& r) const { return L < r.R && r.L < R && T < r.B && r.T < B; }

  IRECT Intersect(const IRECT& r) const {
    IRECT out(std::max(L, r.L), std::max(T, r.T), std::min(R, r.R), std::min(B, r.B));
    if (out.R <= out.L || out.B <= out.T)
      return IRECT();
    return out;
  }
  // The union of two rectangles; an empty rectangle adds nothing.
  IRECT Union(const IRECT& r) const {
    if (Empty())
      return r;
    if (r.Empty())
      return *this;
    return IRECT(std::min(L, r.L), std::min(T, r.T), std::max(R, r.R), std::max(B, r.B));
  }
  IRECT GetPadded(float p) const { return IRECT(L - p, T - p, R + p, B + p); }
  IRECT GetCentredInside(float w, float h) const {
    return IRECT(MW() - 0.5f * w, MH() - 0.5f * h, MW() + 0.5f * w, MH() + 0.5f * h);
  }
};

enum class EBlend { Default, Add };

struct IBlend {
  EBlend mMethod = EBlend::Default;
  float mWeight = 1.f;
  constexpr IBlend() = default;
  constexpr IBlend(EBlend method, float weight) : mMethod(method), mWeight(weight) {}
};

// Mouse buttons and modifier keys, in the order left, right, Shift, Ctrl, Alt.
struct IMouseMod {
  bool L = false;
  bool R = false;
  bool S = false;
  bool C = false;
  bool A = false;
  constexpr IMouseMod() = default;
  constexpr IMouseMod(bool l, bool r = false, bool s = false, bool c = false, bool a = false)
      : L(l), R(r), S(s), C(c), A(a) {}
};

enum class ECursor { ARROW = 0, IBEAM, WAIT, CROSS, UPARROW, SIZENWSE, SIZENESW, SIZEWE, SIZENS, SIZEALL, INO, HAND, APPSTARTING, HELP };

enum class EDirection { Vertical, Horizontal };

enum class EFillRule { Winding, EvenOdd };
enum class ELineCap { Butt, Round, Square };
enum class ELineJoin { Miter, Round, Bevel };
enum class EWinding { CW, CCW };

struct IFillOptions {
  EFillRule mFillRule = EFillRule::Winding;
  bool mPreserve = false;
};

struct IStrokeOptions {
  ELineJoin mJoinOption = ELineJoin::Miter;
  ELineCap mCapOption = ELineCap::Butt;
  float mMiterLimit = 10.f;
  bool mPreserve = false;
};

// A solid paint; gradients are not needed by the editor.
struct IPattern {
  IColor mColor;
  IPattern(const IColor& color) : mColor(color) {}  // NOLINT: a colour is a pattern
};

}  // namespace igraphics
}  // namespace iplug
