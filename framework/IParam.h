#pragma once
// One plug-in parameter: its declaration (name, range, step, shape, unit, texts) and its value.
// Declarations happen on the main thread while the plug-in is constructed. The value is an
// atomic double: the main thread (host controller calls, state, editor) and the audio thread
// (parameter changes inside process) both set it, the audio thread reads it every block.

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace iplug {

class IParam {
public:
  enum EParamType { kTypeNone, kTypeBool, kTypeEnum, kTypeDouble };
  enum EParamUnit { kUnitPercentage, kUnitMilliseconds, kUnitDB, kUnitFrequency, kUnitCustom };
  enum EFlags { kFlagsNone = 0, kFlagCannotAutomate = 1 };

  // Writes the text shown for a value (in the parameter's own units).
  using DisplayFunc = std::function<void(double value, std::string& display)>;

  // Mapping between the normalised 0..1 value the host sees and the parameter's own units.
  struct Shape {
    virtual ~Shape() = default;
    virtual std::unique_ptr<Shape> Clone() const = 0;
    virtual double NormalizedToValue(double normalized, double min, double max) const = 0;
    virtual double ValueToNormalized(double value, double min, double max) const = 0;
  };
  struct ShapeLinear : Shape {
    std::unique_ptr<Shape> Clone() const override { return std::make_unique<ShapeLinear>(*this); }
    double NormalizedToValue(double normalized, double min, double max) const override;
    double ValueToNormalized(double value, double min, double max) const override;
  };
  // value = min * (max / min) ^ normalized; needs 0 < min < max (else it falls back to linear).
  struct ShapeExp : Shape {
    std::unique_ptr<Shape> Clone() const override { return std::make_unique<ShapeExp>(*this); }
    double NormalizedToValue(double normalized, double min, double max) const override;
    double ValueToNormalized(double value, double min, double max) const override;
  };

  IParam();
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;

  void InitBool(const char* name, bool defaultValue, const char* label = "", int flags = kFlagsNone,
                const char* group = "", const char* offText = "off", const char* onText = "on");
  void InitEnum(const char* name, int defaultValue, std::initializer_list<const char*> items,
                const char* label = "", int flags = kFlagsNone, const char* group = "");
  void InitDouble(const char* name, double defaultValue, double minValue, double maxValue, double step,
                  const char* label = "", int flags = kFlagsNone, const char* group = "",
                  const Shape& shape = ShapeLinear(), EParamUnit unit = kUnitCustom,
                  DisplayFunc displayFunc = nullptr);

  // Values. Every value set is constrained (see Constrain). Any thread.
  double Value() const { return mValue.load(std::memory_order_relaxed); }
  bool Bool() const { return Value() >= 0.5; }
  int Int() const { return static_cast<int>(Value()); }
  void Set(double value) { mValue.store(Constrain(value), std::memory_order_relaxed); }
  void SetNormalized(double normalized) { Set(FromNormalized(normalized)); }
  double GetNormalized() const { return ToNormalized(Value()); }
  void SetToDefault() { Set(mDefault); }

  // Stepped kinds (on/off, list) are rounded to whole steps from the minimum, then every value is
  // clamped to the range. A NaN gives the default.
  double Constrain(double value) const;
  // The normalised value of a value in the parameter's units, 0..1.
  double ToNormalized(double value) const;
  // The constrained value in the parameter's units of a normalised value (clamped to 0..1 first).
  double FromNormalized(double normalized) const;

  // Texts, main thread.
  void GetDisplay(std::string& display) const { GetDisplay(Value(), display); }
  void GetDisplay(double value, std::string& display) const;
  std::string DisplayText(double value) const;
  // The value meant by a text: a display text of an on/off or list parameter, else a number
  // (ReadDecimalNumber) followed by nothing but blanks or the parameter's own unit: "%",
  // "ms", "dB", or for frequencies "Hz", "kHz" and "k" (times 1000), in any case, or its label.
  // Constrained like every value set. False, and value untouched, when the text holds no number
  // or anything else after it.
  bool StringToValue(std::string_view text, double& value) const;

  // Declaration.
  const char* GetName() const { return mName.c_str(); }
  const char* GetLabel() const { return mLabel.c_str(); }
  const char* GetGroup() const { return mGroup.c_str(); }
  EParamType Type() const { return mType; }
  EParamUnit Unit() const { return mUnit; }
  int Flags() const { return mFlags; }
  bool GetCanAutomate() const { return (mFlags & kFlagCannotAutomate) == 0; }
  bool GetStepped() const { return mType == kTypeBool || mType == kTypeEnum; }
  double GetMin() const { return mMin; }
  double GetMax() const { return mMax; }
  double GetDefault(bool normalized = false) const { return normalized ? ToNormalized(mDefault) : mDefault; }
  // Discrete steps the host sees: 1 for on/off, items - 1 for a list, 0 for continuous values.
  int GetStepCount() const;
  // Digits after the point of the default text, taken from the step.
  int NDisplayTexts() const { return static_cast<int>(mDisplayTexts.size()); }
  const char* GetDisplayTextAtIdx(int idx) const;

private:
  // The factor a unit text after a number stands for (1 for none), or false when it is not
  // this parameter's unit.
  bool UnitFactor(std::string_view unit, double& factor) const;
  void InitCommon(const char* name, EParamType type, double defaultValue, double minValue, double maxValue,
                  double step, const char* label, int flags, const char* group);

  std::string mName;
  std::string mLabel;
  std::string mGroup;
  EParamType mType = kTypeNone;
  EParamUnit mUnit = kUnitCustom;
  int mFlags = kFlagsNone;
  double mMin = 0.0;
  double mMax = 1.0;
  double mStep = 1.0;
  double mDefault = 0.0;
  int mDisplayPrecision = 0;
  std::unique_ptr<Shape> mShape;
  DisplayFunc mDisplayFunc;
  std::vector<std::string> mDisplayTexts; // index = value for on/off and list parameters
  std::atomic<double> mValue{0.0};
};

} // namespace iplug
