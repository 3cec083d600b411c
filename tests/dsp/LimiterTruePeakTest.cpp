#include <gtest/gtest.h>

#include <ebur128.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "dsp/Limiter.h"
#include "tests/dsp/LimiterTestSignals.h"

namespace elvarossine::dsp {
namespace {

using testing::HotMaterials;
using testing::Material;
using testing::StereoBuffer;

struct MeterDeleter
{
  void operator()(ebur128_state* st) const { ebur128_destroy(&st); }
};

// The output's true peak in dBTP as an independent meter (4x oversampling below 96 kHz,
// 2x at 96 kHz) sees it, the larger of its two channels.
double MeasuredTruePeakDb(const StereoBuffer& b, double rate)
{
  std::unique_ptr<ebur128_state, MeterDeleter> st(
      ebur128_init(2, static_cast<unsigned long>(rate), EBUR128_MODE_TRUE_PEAK));
  std::vector<double> interleaved;
  interleaved.reserve(2 * b.left.size());
  for (std::size_t i = 0; i < b.left.size(); ++i)
  {
    interleaved.push_back(b.left[i]);
    interleaved.push_back(b.right[i]);
  }
  EXPECT_EQ(ebur128_add_frames_double(st.get(), interleaved.data(), b.left.size()), EBUR128_SUCCESS);
  double peak = 0.0;
  for (unsigned c = 0; c < 2; ++c)
  {
    double p = 0.0;
    EXPECT_EQ(ebur128_true_peak(st.get(), c, &p), EBUR128_SUCCESS);
    peak = std::max(peak, p);
  }
  return 20.0 * std::log10(std::max(peak, 1e-12));
}

double SamplePeakDb(const StereoBuffer& b)
{
  double peak = 0.0;
  for (std::size_t i = 0; i < b.left.size(); ++i)
    peak = std::max({peak, std::fabs(b.left[i]), std::fabs(b.right[i])});
  return 20.0 * std::log10(std::max(peak, 1e-12));
}

StereoBuffer Limit(const StereoBuffer& in, double rate, const LimiterSettings& settings)
{
  Limiter limiter;
  limiter.ApplySettings(settings);
  limiter.SetSampleRate(rate);
  StereoBuffer out = in;
  constexpr int kBlock = 256;
  for (int start = 0; start < out.Frames(); start += kBlock)
  {
    double* channels[2] = {out.left.data() + start, out.right.data() + start};
    limiter.Process(channels, channels, 2, std::min(kBlock, out.Frames() - start), nullptr);
  }
  return out;
}

struct Drive
{
  float thresholdDb;
  float ceilingDb;
};

constexpr double kRates[] = {44100.0, 48000.0, 96000.0};
// Heavy limiting near 0 dBFS, moderate limiting, and catching only the peaks above -1 dB.
constexpr Drive kDrives[] = {{-12.0f, -0.1f}, {-6.0f, -3.0f}, {-1.0f, -1.0f}};

// The meter's own error: how far above 0 dBTP it reads a full-scale sweep, whose true peak
// is exactly 0 dB. Its short interpolation filter reads some high frequencies up to about
// 0.1 dB high at 44.1 kHz; the limiter's allowance is counted from what the meter reads for
// a signal that sits exactly at the ceiling.
double MeterOverreadDb(double rate)
{
  // The sweep fades in and out over 10 ms so that no step adds a true overshoot of its own.
  StereoBuffer reference = testing::Sweep(static_cast<int>(2.0 * rate), rate);
  const int fade = static_cast<int>(0.01 * rate);
  for (int i = 0; i < reference.Frames(); ++i)
  {
    const int edge = std::min(i, reference.Frames() - 1 - i);
    const double gain = edge >= fade ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * edge / fade);
    reference.left[i] *= gain;
    reference.right[i] = reference.left[i];
  }
  return std::max(0.0, MeasuredTruePeakDb(reference, rate));
}

TEST(LimiterTruePeakTest, HotMaterialStaysUnderTheCeilingOnAnIndependentMeter)
{
  for (double rate : kRates)
  {
    const int frames = static_cast<int>(2.0 * rate);
    const double meterOverread = MeterOverreadDb(rate);
    EXPECT_LT(meterOverread, 0.15) << "the meter itself is off at " << rate << " Hz";
    for (const Material& material : HotMaterials())
    {
      const StereoBuffer in = material.make(frames, rate);
      for (const Drive& drive : kDrives)
      {
        const StereoBuffer out = Limit(in, rate, {drive.thresholdDb, drive.ceilingDb, false, true});
        const double measured = MeasuredTruePeakDb(out, rate);
        EXPECT_LE(measured, drive.ceilingDb + meterOverread + 0.1)
            << material.name << " at " << rate << " Hz, threshold " << drive.thresholdDb << ", ceiling "
            << drive.ceilingDb;
        // The limiter must actually be working on this material, not idling below the ceiling.
        EXPECT_GT(measured, drive.ceilingDb - 3.0) << material.name << " at " << rate << " Hz";
      }
    }
  }
}

TEST(LimiterTruePeakTest, ZeroLatencySamplePeaksStayWithinTwoDbOfTheCeiling)
{
  for (double rate : kRates)
  {
    const int frames = static_cast<int>(1.0 * rate);
    for (const Material& material : HotMaterials())
    {
      const StereoBuffer in = material.make(frames, rate);
      for (const Drive& drive : kDrives)
      {
        const StereoBuffer out = Limit(in, rate, {drive.thresholdDb, drive.ceilingDb, false, false});
        EXPECT_LE(SamplePeakDb(out), drive.ceilingDb + 2.0 + 1e-4) << material.name << " at " << rate << " Hz";
      }
    }
  }
}

} // namespace
} // namespace elvarossine::dsp
