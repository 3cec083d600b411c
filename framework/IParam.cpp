#include "framework/IParam.h"

#include "framework/NumberText.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace iplug {

namespace {
// Relative distance from the grid of steps that only arithmetic rounding can cause.
constexpr double kGridSnapTolerance = 1e-10;

// A unit a text may carry after its number, and what the number is to be multiplied by.
struct UnitSuffix {
  std::string_view text;
  double factor;
};

constexpr UnitSuffix kPercentageSuffixes[] = {{"%", 1.0}};
constexpr UnitSuffix kMillisecondSuffixes[] = {{"ms", 1.0}};
constexpr UnitSuffix kDecibelSuffixes[] = {{"dB", 1.0}};
// "k" alone as well: people type "2.5k" for 2500 Hz.
constexpr UnitSuffix kFrequencySuffixes[] = {{"Hz", 1.0}, {"k", 1000.0}, {"kHz", 1000.0}};

std::span<const UnitSuffix> SuffixesOf(IParam::EParamUnit unit) {
  switch (unit) {
  case IParam::kUnitPercentage:
    return kPercentageSuffixes;
  case IParam::kUnitMilliseconds:
    return kMillisecondSuffixes;
  case IParam::kUnitDB:
    return kDecibelSuffixes;
  case IParam::kUnitFrequency:
    return kFrequencySuffixes;
  default:
    return {};
  }
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i]))
      return false;
  }
  return true;
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && IsTextBlank(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}
} // namespace

double IParam::ShapeLinear::NormalizedToValue(double normalized, double min, double max) const {
  return min + normalized * (max - min);
}

double IParam::ShapeLinear::ValueToNormalized(double value, double min, double max) const {
  // An empty range gives 0 instead of a division by zero.
  return max > min ? (value - min) / (max - min) : 0.0;
}

double IParam::ShapeExp::NormalizedToValue(double normalized, double min, double max) const {
  if (!(min > 0.0 && max > min))
    return ShapeLinear().NormalizedToValue(normalized, min, max);
  // Equal normalised steps multiply the value by equal factors: with a range of 20 to 20000, 0.5
  // gives about 632.5, the geometric middle.
  return min * std::pow(max / min, normalized);
}

double IParam::ShapeExp::ValueToNormalized(double value, double min, double max) const {
  if (!(min > 0.0 && max > min))
    return ShapeLinear().ValueToNormalized(value, min, max);
  // Values at or below the minimum map to 0, which also keeps zero and negative values away from
  // the logarithm.
  if (value <= min)
    return 0.0;
  return std::log(value / min) / std::log(max / min);
}

IParam::IParam() : mShape(std::make_unique<ShapeLinear>()) {}

void IParam::InitCommon(const char* name, EParamType type, double defaultValue, double minValue, double maxValue,
                        double step, const char* label, int flags, const char* group) {
  mName = name ? name : "";
  mLabel = label ? label : "";
  mGroup = group ? group : "";
  mType = type;
  mFlags = flags;
  mMin = minValue;
  // A maximum below the minimum is raised to it, since std::clamp needs ordered bounds.
  mMax = std::max(minValue, maxValue);
  // Later code divides by the step, so zero, negative and NaN steps become 1.
  mStep = step > 0.0 ? step : 1.0;
  mDisplayPrecision = 0;
  // Counts how often the step must be multiplied by ten to become whole: 0.25 goes to 2.5, then
  // 25, giving 2 digits. The tolerance absorbs rounding in steps such as 0.1, and the count stops
  // at 6.
  for (double s = mStep; mDisplayPrecision < 6 && std::fabs(s - std::round(s)) > 1e-9 * std::max(1.0, s); s *= 10.0)
    ++mDisplayPrecision;
  mDisplayTexts.clear();
  mDefault = mMin; // so that Constrain has a default to fall back on while the real one is taken
  mDefault = Constrain(defaultValue);
  mValue.store(mDefault, std::memory_order_relaxed);
}

void IParam::InitBool(const char* name, bool defaultValue, const char* label, int flags, const char* group,
                      const char* offText, const char* onText) {
  mShape = std::make_unique<ShapeLinear>();
  mUnit = kUnitCustom;
  mDisplayFunc = nullptr;
  InitCommon(name, kTypeBool, defaultValue ? 1.0 : 0.0, 0.0, 1.0, 1.0, label, flags, group);
  // Filled after InitCommon, which clears the texts. The off text comes first because its index
  // must match the value 0.
  mDisplayTexts = {offText ? offText : "", onText ? onText : ""};
}

void IParam::InitEnum(const char* name, int defaultValue, std::initializer_list<const char*> items,
                      const char* label, int flags, const char* group) {
  mShape = std::make_unique<ShapeLinear>();
  mUnit = kUnitCustom;
  mDisplayFunc = nullptr;
  // An empty list still counts as one item, so the range becomes 0 to 0 rather than ending at -1.
  const int n = std::max(1, static_cast<int>(items.size()));
  InitCommon(name, kTypeEnum, defaultValue, 0.0, n - 1, 1.0, label, flags, group);
  for (const char* item : items)
    mDisplayTexts.emplace_back(item ? item : "");
}

void IParam::InitDouble(const char* name, double defaultValue, double minValue, double maxValue, double step,
                        const char* label, int flags, const char* group, const Shape& shape, EParamUnit unit,
                        DisplayFunc displayFunc) {
  // Cloned because the caller's shape may be a temporary, as the default argument is.
  mShape = shape.Clone();
  mUnit = unit;
  mDisplayFunc = std::move(displayFunc);
  InitCommon(name, kTypeDouble, defaultValue, minValue, maxValue, step, label, flags, group);
}

double IParam::Constrain(double value) const {
  if (std::isnan(value))
    return mDefault;
  // Clamping before rounding turns infinities into range ends. The step is applied only to stepped
  // kinds; a continuous parameter keeps values between its steps.
  if (GetStepped())
    value = mMin + std::round((std::clamp(value, mMin, mMax) - mMin) / mStep) * mStep;
  return std::clamp(value, mMin, mMax);
}

double IParam::ToNormalized(double value) const {
  const double n = mShape->ValueToNormalized(Constrain(value), mMin, mMax);
  // A shape that yields NaN or infinity gives 0.
  return std::isfinite(n) ? std::clamp(n, 0.0, 1.0) : 0.0;
}

double IParam::FromNormalized(double normalized) const {
  if (std::isnan(normalized))
    return mDefault;
  double value = mShape->NormalizedToValue(std::clamp(normalized, 0.0, 1.0), mMin, mMax);
  // A value that left the grid of steps only through the shape's rounding (1000 Hz coming back
  // as 999.9999999999998) goes back onto it, so that the host's round trip keeps its text.
  // Decimal steps (0.1, 0.01) divide by their inverse, which gives the correctly rounded
  // decimal (999.9, not 999.9000000000001).
  const double inverse = std::round(1.0 / mStep);
  // The first branch needs a step whose inverse is whole. A step of 5 rounds its inverse to 0,
  // fails the test and takes the second branch. This grid counts from zero, while the one in
  // Constrain counts from the minimum.
  const double onGrid = std::fabs(inverse * mStep - 1.0) < 1e-12 ? std::round(value * inverse) / inverse
                                                                   : std::round(value / mStep) * mStep;
  // Near 1000 the tolerance is about 1e-7, so with a step of 1 the value 999.9999999999998 becomes
  // 1000, but 440.37 stays as it is.
  if (std::fabs(value - onGrid) <= kGridSnapTolerance * std::max(1.0, std::fabs(value)))
    value = onGrid;
  return Constrain(value);
}

int IParam::GetStepCount() const {
  switch (mType) {
  case kTypeBool:
    return 1;
  case kTypeEnum:
    // Three items give 2 steps, and an empty list gives 0.
    return std::max(0, static_cast<int>(mDisplayTexts.size()) - 1);
  default:
    return 0;
  }
}

const char* IParam::GetDisplayTextAtIdx(int idx) const {
  if (idx < 0 || idx >= NDisplayTexts())
    return "";
  return mDisplayTexts[static_cast<std::size_t>(idx)].c_str();
}

void IParam::GetDisplay(double value, std::string& display) const {
  value = Constrain(value);
  if (!mDisplayTexts.empty()) {
    // The distance from the minimum is the text index; lround avoids truncating to the index
    // below.
    display = GetDisplayTextAtIdx(static_cast<int>(std::lround(value - mMin)));
    return;
  }
  if (mDisplayFunc) {
    // Cleared first so that the display function starts from an empty string.
    display.clear();
    mDisplayFunc(value, display);
    return;
  }
  display = FormatFixed(value, mDisplayPrecision);
}

std::string IParam::DisplayText(double value) const {
  std::string text;
  GetDisplay(value, text);
  return text;
}

bool IParam::UnitFactor(std::string_view unit, double& factor) const {
  if (unit.empty() || (!mLabel.empty() && unit == mLabel)) {
    factor = 1.0;
    return true;
  }
  // On/off and list values have no unit; a number for them stands alone.
  if (GetStepped())
    return false;
  for (const UnitSuffix& suffix : SuffixesOf(mUnit)) {
    if (EqualsIgnoringAsciiCase(unit, suffix.text)) {
      factor = suffix.factor;
      return true;
    }
  }
  return false;
}

bool IParam::StringToValue(std::string_view text, double& value) const {
  for (int i = 0; i < NDisplayTexts(); ++i) {
    if (text == mDisplayTexts[static_cast<std::size_t>(i)]) {
      value = mMin + i;
      return true;
    }
  }
  const DecimalNumber number = ReadDecimalNumber(text);
  if (!number.ok)
    return false;
  // The rest must be this parameter's own unit (or nothing): "5 ms" is no frequency, and a text
  // with more after its number is no value at all.
  const std::string_view unit = TrimTrailingBlanks(text.substr(SkipTextBlanks(text, number.end)));
  double factor = 1.0;
  if (!UnitFactor(unit, factor))
    return false;
  value = Constrain(number.value * factor);
  return true;
}

} // namespace iplug
