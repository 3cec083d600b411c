/*
 * Checks the limiter's timing, gain, metering and input handling through its public calls.
 * Prepared builds a limiter from settings and a rate, ProcessAll pushes whole signals through it
 * in place, block by block, and the tests compare samples, getters and meters with expected
 * figures. State carries over between calls on one limiter, so several tests run a warm-up first.
 * Taking the meters also empties them, so a reading covers what ran since the last one. Output
 * samples have float precision, so exact comparisons round the double input to float first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "dsp/Limiter.h"

namespace elvarossine::dsp {
namespace {

constexpr double kRate = 48000.0;
constexpr float kMargin = 0.999942421913147f; // -0.0005 dB under the ceiling

// The delay-only path must keep the same latency and fades as limiting, so several tests run both.
enum class Path
{
  kLimit,
  kDelayOnly
};

// Settings come in the order threshold and ceiling in dB, hi-quality, true peak. They and the rate
// are in place before any audio runs, so a test can rely on the gains from the start: the
// look-ahead clip test reads the ceiling gain right after this call.
std::unique_ptr<Limiter> Prepared(const LimiterSettings& settings, double rate = kRate)
{
  auto limiter = std::make_unique<Limiter>();
  limiter->ApplySettings(settings);
  limiter->SetSampleRate(rate);
  return limiter;
}

// Runs `frames` of the given channels through one of the two paths, in place, in blocks.
void ProcessAll(Limiter& limiter, std::vector<std::vector<double>>& channels, Path path = Path::kLimit,
                int block = 256)
{
  // The length is taken from the first channel, so there must be at least one and the others must
  // be as long.
  const int frames = static_cast<int>(channels[0].size());
  const int count = static_cast<int>(channels.size());
  for (int start = 0; start < frames; start += block)
  {
    std::vector<double*> pointers;
    for (auto& c : channels)
      pointers.push_back(c.data() + start);
    // The last block takes what is left: 1000 frames in blocks of 256 run as 256, 256, 256 and
    // 232.
    const int n = std::min(block, frames - start);
    if (path == Path::kLimit)
      limiter.Process(pointers.data(), pointers.data(), count, n, nullptr);
    else
      limiter.ProcessDelayOnly(pointers.data(), pointers.data(), count, n, nullptr);
  }
}

// The fixed seed makes a failing run repeatable; different seeds give the two channels of a test
// different signals.
std::vector<double> Noise(int frames, double level, unsigned seed)
{
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-level, level);
  std::vector<double> x(frames);
  for (double& v : x)
    v = dist(rng);
  return x;
}

TEST(LimiterTest, LookAheadFollowsTheRateAndUnusableRatesGive48k)
{
  struct Case
  {
    double rate;
    double prepared;
    int lookAhead;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The expected look-ahead is 1.5 ms of the rate, rounded: 44100 gives 66.15, so 66. Two rows
  // test its bounds: 20 kHz would give 30 but must give 40, and 1 MHz would give 1500 but must
  // give 960. Zero, negative and non-finite rates must all act as 48 kHz.
  const Case cases[] = {
      {44100.0, 44100.0, 66}, {48000.0, 48000.0, 72},  {96000.0, 96000.0, 144},
      {20000.0, 20000.0, 40}, {1.0e6, 1.0e6, 960},      {0.0, 48000.0, 72},
      {-48000.0, 48000.0, 72}, {std::numeric_limits<double>::quiet_NaN(), 48000.0, 72},
      {inf, 48000.0, 72},     {-inf, 48000.0, 72},
  };
  for (const Case& c : cases)
  {
    auto limiter = Prepared({0.0f, -2.0f, true, false}, c.rate);
    EXPECT_EQ(limiter->GetSampleRate(), c.prepared) << c.rate;
    EXPECT_EQ(limiter->GetLookAhead(), c.lookAhead) << c.rate;
    // Hi-quality is on in each case, so the required latency equals the look-ahead; with both
    // modes off it would be 0.
    EXPECT_EQ(limiter->GetRequiredLatency(), c.lookAhead) << c.rate;
  }
}

TEST(LimiterTest, DetectorWindowsFollowTheModeAndRate)
{
  struct Case
  {
    double rate;
    bool truePeak;
    int detectionDelay;
    int window;
    int average;
  };
  // In the true-peak rows, delay plus window is the look-ahead plus one: 28 + 45 = 73 at 48 kHz
  // and 23 + 44 = 67 at 44.1 kHz. Without true peak the window is as long as the average.
  for (const Case& c : {Case{48000.0, true, 28, 45, 13}, Case{48000.0, false, -1, 13, 13},
                        Case{44100.0, true, 23, 44, 12}, Case{44100.0, false, -1, 12, 12}})
  {
    auto limiter = Prepared({0.0f, -2.0f, !c.truePeak, c.truePeak}, c.rate);
    // -1 marks the rows that make no claim about the detection delay.
    if (c.detectionDelay >= 0)
    {
      EXPECT_EQ(limiter->GetDetectionDelay(), c.detectionDelay) << c.rate;
    }
    EXPECT_EQ(limiter->GetWindow(), c.window) << c.rate << " " << c.truePeak;
    EXPECT_EQ(limiter->GetAverageLength(), c.average) << c.rate << " " << c.truePeak;
  }
}

TEST(LimiterTest, OutputIsTheInputDelayedByExactlyTheLatency)
{
  struct Case
  {
    double rate;
    bool hiQuality;
    bool truePeak;
    int latency;
  };
  // Either mode alone brings in the full look-ahead as latency, and both together add no more;
  // with neither, the latency is 0.
  const Case cases[] = {
      {48000.0, false, false, 0}, {48000.0, true, false, 72},  {48000.0, false, true, 72},
      {48000.0, true, true, 72},  {44100.0, true, false, 66},  {96000.0, false, true, 144},
  };
  for (const Case& c : cases)
  {
    for (Path path : {Path::kLimit, Path::kDelayOnly})
    {
      // Threshold at the ceiling (no make-up) and a quiet input: nothing to limit.
      auto limiter = Prepared({0.0f, 0.0f, c.hiQuality, c.truePeak}, c.rate);
      EXPECT_EQ(limiter->GetRequiredLatency(), c.latency);
      std::vector<std::vector<double>> in = {Noise(3000, 0.25, 1), Noise(3000, 0.25, 2)};
      auto out = in;
      // Blocks of 100 are shorter than the 144 samples of latency at 96 kHz, so the delay has to
      // carry over from call to call.
      ProcessAll(*limiter, out, path, 100);
      for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 3000; ++i)
        {
          // The first samples out are the empty delay line. After that the match is exact, not
          // approximate, so a gain even slightly off 1 would fail.
          const double expected = i < c.latency ? 0.0 : static_cast<double>(static_cast<float>(in[ch][i - c.latency]));
          ASSERT_EQ(out[ch][i], expected) << "rate " << c.rate << " latency " << c.latency << " ch " << ch << " i " << i;
        }
    }
  }
}

TEST(LimiterTest, LatencyChangeFadesOutRestartsStaysSilentAndFadesIn)
{
  for (Path path : {Path::kLimit, Path::kDelayOnly})
  {
    auto limiter = Prepared({0.0f, 0.0f, false, false});
    // A constant input makes the output level show the fade directly: 0.5 times the ramp.
    std::vector<std::vector<double>> warm = {std::vector<double>(1000, 0.5)};
    ProcessAll(*limiter, warm, path);
    // Turning hi-quality on moves the latency from 0 to 72, which needs a restart.
    limiter->ApplySettings({0.0f, 0.0f, true, false});
    EXPECT_EQ(limiter->GetActiveLatency(), 0) << "the old latency holds until the fade-out ends";

    std::vector<std::vector<double>> run = {std::vector<double>(1000, 0.5)};
    ProcessAll(*limiter, run, path);
    const std::vector<double>& y = run[0];
    // The fade takes 120 steps, 2.5 ms at 48 kHz, so no two neighbouring samples may differ by
    // more than this.
    const double step = 0.5 / 120.0;
    // One index walks through all phases in order: 120 falling samples (0 to 119), 73 silent ones
    // (120 to 192), 120 rising ones (193 to 312), and the steady level from 313 on.
    int i = 0;
    int falling = 0;
    for (; y[i] > 0.0; ++i, ++falling)
      ASSERT_LE(std::fabs(y[i] - (i == 0 ? 0.5 : y[i - 1])), step * 1.0001) << "fade-out without a click, " << i;
    EXPECT_EQ(falling, 120) << "the ramp first reaches 0 on the 121st sample";
    int silent = 0;
    for (; y[i] == 0.0; ++i)
      ++silent;
    EXPECT_EQ(silent, 1 + 72) << "the restart sample, then as many samples as the new latency";
    int rising = 0;
    for (; y[i] < 0.5; ++i, ++rising)
      ASSERT_LE(std::fabs(y[i] - y[i - 1]), step * 1.0001) << "fade-in without a click, " << i;
    EXPECT_EQ(rising, 120) << "the ramp reaches 1 on the 121st step";
    for (; i < 1000; ++i)
      ASSERT_EQ(y[i], 0.5) << i;
    EXPECT_EQ(limiter->GetActiveLatency(), 72);
    EXPECT_EQ(limiter->GetRamp(), 1.0f);
  }
}

TEST(LimiterTest, RestartOfAMovingSignalHasNoClickAndRealignsIt)
{
  auto limiter = Prepared({0.0f, 0.0f, true, false});
  const int frames = 4000;
  std::vector<double> in(frames);
  for (int i = 0; i < frames; ++i)
    in[i] = 0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * i / kRate);
  // The sine is cut at sample 1000 and goes on in the second run, so the settings change falls in
  // the middle of a moving signal.
  std::vector<std::vector<double>> first = {std::vector<double>(in.begin(), in.begin() + 1000)};
  ProcessAll(*limiter, first);
  limiter->ApplySettings({0.0f, 0.0f, false, true}); // same latency, other detection: restart
  std::vector<std::vector<double>> second = {std::vector<double>(in.begin() + 1000, in.end())};
  ProcessAll(*limiter, second);
  // The largest step allowed is the sine's steepest change per sample plus one ramp step: 0.5 *
  // (0.0576 + 0.0083), about 0.033, with 0.1 % for rounding.
  const double maxStep = 0.5 * (2.0 * std::numbers::pi * 440.0 / kRate + 1.0 / 120.0) * 1.001;
  // Starting from the last sample of the first run puts the seam between the two runs under the
  // same test.
  double previous = first[0].back();
  for (int i = 0; i < frames - 1000; ++i)
  {
    ASSERT_LE(std::fabs(second[0][i] - previous), maxStep) << i;
    previous = second[0][i];
  }
  // Fade-out, silence and fade-in take 120 + 73 + 120 = 313 samples, so by 600 the output must
  // again be the plain input, 72 samples late.
  for (int i = 600; i < frames - 1000; ++i)
    ASSERT_EQ(second[0][i], static_cast<double>(static_cast<float>(in[1000 + i - 72]))) << i;
}

TEST(LimiterTest, ChangesThatKeepTheLatencyDoNotRestart)
{
  struct Case
  {
    const char* name;
    LimiterSettings from;
    LimiterSettings to;
  };
  // With true peak on, hi-quality alters neither latency nor detection, so switching it must go
  // unnoticed; threshold and ceiling move by gliding instead of by a restart.
  const Case cases[] = {
      {"hi-quality under true peak", {0.0f, -2.0f, false, true}, {0.0f, -2.0f, true, true}},
      {"hi-quality off under true peak", {0.0f, -2.0f, true, true}, {0.0f, -2.0f, false, true}},
      {"threshold only", {0.0f, -2.0f, true, false}, {-10.0f, -2.0f, true, false}},
      {"ceiling only", {0.0f, -2.0f, false, false}, {0.0f, -6.0f, false, false}},
  };
  for (const Case& c : cases)
  {
    auto limiter = Prepared(c.from);
    limiter->ApplySettings(c.to);
    // One sample per call lets the ramp be read after each sample, so even a dip of a single step
    // would be seen. The sample is processed in place and fed back in, which does not matter here:
    // the ramp is what is tested.
    std::vector<std::vector<double>> x = {Noise(1, 0.1, 3)};
    for (int i = 0; i < 2000; ++i)
    {
      ProcessAll(*limiter, x);
      ASSERT_EQ(limiter->GetRamp(), 1.0f) << c.name << " at " << i;
    }
  }
}

TEST(LimiterTest, ThresholdAndCeilingGlideAndSnapToTheirTargets)
{
  auto limiter = Prepared({0.0f, 0.0f, true, false});
  // Lowering the threshold by 6 dB under a ceiling of 0 dB sets a make-up target of 6 dB, while
  // the ceiling stays put.
  limiter->ApplySettings({-6.0f, 0.0f, true, false});
  // 960 samples are 20 ms at 48 kHz, one time constant; the make-up should then stand at 6 * (1 -
  // 0.368), about 3.79 dB.
  std::vector<std::vector<double>> quiet = {std::vector<double>(960, 0.0)};
  ProcessAll(*limiter, quiet);
  // After one 20 ms time constant the make-up is 1 - 1/e of the way in dB.
  const float expectedDb = static_cast<float>(6.0 * (1.0 - std::exp(-1.0)));
  EXPECT_NEAR(20.0f * std::log10(limiter->GetMakeupGain()), expectedDb, 0.01f);
  std::vector<std::vector<double>> more = {std::vector<double>(48000, 0.0)};
  ProcessAll(*limiter, more);
  // A full second is 50 time constants. An exponential glide only comes near its target, so the
  // exact comparison demands the final snap to it.
  EXPECT_EQ(limiter->GetMakeupGain(), std::pow(10.0f, 0.05f * 6.0f));
  EXPECT_EQ(limiter->GetCeilingGain(), 1.0f);
}

// One detector mode with what an impulse 6 dB over the reference should give. Input excess less
// reduction is the output level: 6 - 6 = 0 with look-ahead, 6 - 4 = 2 at zero latency.
struct ImpulseCase
{
  const char* name;
  bool hiQuality;
  bool truePeak;
  int delay;           // where the impulse comes out
  float outputDb;      // its level relative to the ceiling reference
  float reductionDb;   // the reduction meter
};

TEST(LimiterTest, ImpulseWithSixDbExcessIsReducedAndMetered)
{
  const ImpulseCase cases[] = {
      {"hi-quality", true, false, 72, 0.0f, 6.0f},
      {"true peak", false, true, 72, 0.0f, 6.0f},
      {"zero latency: 2 dB over, not clipped", false, false, 0, 2.0f, 4.0f},
  };
  for (const ImpulseCase& c : cases)
  {
    // Threshold and ceiling are equal, so there is no make-up and the impulse's excess is exactly
    // the 6 dB set below.
    auto limiter = Prepared({-3.0f, -3.0f, c.hiQuality, c.truePeak});
    const double reference = std::pow(10.0, -3.0 / 20.0) * kMargin;
    const double carrier = 0.001;
    std::vector<std::vector<double>> settle = {std::vector<double>(1000, carrier)};
    ProcessAll(*limiter, settle);
    float gr = 0.0f, peak = 0.0f;
    // Empties the meters, so the next reading belongs to the impulse run alone.
    limiter->TakeMeterValues(gr, peak);

    const int at = 300;
    std::vector<std::vector<double>> x = {std::vector<double>(600, carrier)};
    // The reference is about 0.708, so the impulse is about 1.41, far above the carrier; it alone
    // sets both meters.
    x[0][at] = reference * std::pow(10.0, 6.0 / 20.0);
    ProcessAll(*limiter, x);
    const double outDb = 20.0 * std::log10(x[0][at + c.delay] / reference);
    EXPECT_NEAR(outDb, c.outputDb, 0.01) << c.name;
    limiter->TakeMeterValues(gr, peak);
    EXPECT_NEAR(gr, c.reductionDb, 0.01f) << c.name;
    // The peak meter reads the output, after reduction, so it must match the sample that came out.
    EXPECT_NEAR(peak, x[0][at + c.delay], 1e-6) << c.name;
    limiter->TakeMeterValues(gr, peak);
    EXPECT_EQ(gr, 0.0f) << "taken meters are zeroed";
    EXPECT_EQ(peak, 0.0f);
  }
}

TEST(LimiterTest, HiQualityReductionRampsInOverTheLeadTime)
{
  auto limiter = Prepared({0.0f, 0.0f, true, false});
  const double carrier = 0.001;
  std::vector<std::vector<double>> x = {std::vector<double>(1000, carrier)};
  const int at = 500;
  // The impulse goes in at 500 and leaves at 572. The small carrier around it is scaled by the
  // same gain, so carrier in over carrier out shows the reduction at each sample.
  x[0][at] = 2.0 * kMargin; // 6 dB over the reference
  ProcessAll(*limiter, x);
  // The sustain detector, which follows the undelayed peak, adds a slow trace of reduction;
  // the look-ahead peak detector's share jumps in 12 samples before the peak leaves.
  auto reductionDb = [&](int i) { return 20.0 * std::log10(static_cast<double>(static_cast<float>(carrier)) / x[0][i]); };
  EXPECT_LT(reductionDb(at + 72 - 13), 0.1) << "13 samples before: hardly touched";
  // The lead of 12 samples is one less than the average length of 13 that the window test expects
  // at this rate.
  EXPECT_GT(reductionDb(at + 72 - 12), 0.4) << "12 samples before: the reduction starts";
  EXPECT_GT(reductionDb(at + 72 - 1), reductionDb(at + 72 - 12) + 4.0) << "and builds";
  // Twice the reference must come out at the reference, so the gain has to reach one half at
  // exactly this sample.
  EXPECT_NEAR(x[0][at + 72], kMargin, 1e-5) << "full reduction when the peak leaves";
}

TEST(LimiterTest, SilenceGivesSilenceAndNoReadings)
{
  for (bool truePeak : {false, true})
  {
    // A low threshold brings a large make-up gain, which must not turn zeros into anything else.
    auto limiter = Prepared({-20.0f, -1.0f, !truePeak, truePeak});
    limiter->SetMeterTruePeak(true);
    std::vector<std::vector<double>> x = {std::vector<double>(5000, 0.0), std::vector<double>(5000, 0.0)};
    ProcessAll(*limiter, x);
    for (const auto& c : x)
      EXPECT_TRUE(std::all_of(c.begin(), c.end(), [](double v) { return v == 0.0; }));
    // Starting at -1 shows that the call really writes both values; a start at 0 would pass even
    // if it wrote nothing.
    float gr = -1.0f, peak = -1.0f;
    limiter->TakeMeterValues(gr, peak);
    EXPECT_EQ(gr, 0.0f);
    EXPECT_EQ(peak, 0.0f);
  }
}

TEST(LimiterTest, SteadyHotSineIsHeldAtTheCeilingAndMetered)
{
  struct Case
  {
    bool hiQuality;
    bool truePeak;
  };
  for (const Case& c : {Case{true, false}, Case{false, true}})
  {
    // The make-up is 7 dB, from -8 up to -1, so the full-scale sine stands 8 dB over the ceiling
    // and needs 8 dB of reduction.
    auto limiter = Prepared({-8.0f, -1.0f, c.hiQuality, c.truePeak});
    std::vector<std::vector<double>> x = {std::vector<double>(24000)};
    for (int i = 0; i < 24000; ++i)
      x[0][i] = std::sin(2.0 * std::numbers::pi * 1000.0 * i / kRate + 0.1);
    ProcessAll(*limiter, x);
    float gr = 0.0f, peak = 0.0f;
    limiter->TakeMeterValues(gr, peak);
    const double reference = std::pow(10.0, -1.0 / 20.0) * kMargin;
    EXPECT_NEAR(gr, 8.0f, 0.1f) << "a 0 dBFS input 8 dB over the threshold";
    EXPECT_NEAR(peak, reference, 2e-3);
    double outPeak = 0.0;
    // Looks at the second half alone, after 0.25 s, when the gain has settled.
    for (int i = 12000; i < 24000; ++i)
      outPeak = std::max(outPeak, std::fabs(x[0][i]));
    EXPECT_NEAR(outPeak, reference, 2e-3);
    // A stricter limit than the one above: whatever the tolerance there, no sample may pass the
    // true ceiling, save for float rounding.
    EXPECT_LE(outPeak, std::pow(10.0, -1.0 / 20.0) + 1e-7);
  }
}

TEST(LimiterTest, OutputMeterIncludesTheTruePeakOnlyWhenAsked)
{
  for (bool meterTruePeak : {false, true})
  {
    auto limiter = Prepared({0.0f, 0.0f, false, true});
    limiter->SetMeterTruePeak(meterTruePeak);
    // A quarter-rate sine sampled 45 degrees from its crests: samples 0.3536, crests 0.5.
    std::vector<double> sine(2000);
    for (int i = 0; i < 2000; ++i)
      sine[i] = 0.5 * std::sin(std::numbers::pi / 2.0 * i + std::numbers::pi / 4.0);
    float gr = 0.0f, peak = 0.0f;
    std::vector<std::vector<double>> x = {sine};
    ProcessAll(*limiter, x);
    limiter->TakeMeterValues(gr, peak); // includes the start of the sine, a step with an overshoot
    x = {sine};
    ProcessAll(*limiter, x);
    limiter->TakeMeterValues(gr, peak);
    EXPECT_EQ(gr, 0.0f);
    // The sample peak is 0.5 * 0.7071 = 0.3536; with the true-peak meter on, the crests between
    // the samples must be found and read as 0.5.
    EXPECT_NEAR(peak, meterTruePeak ? 0.5f : 0.5f * std::sqrt(0.5f), 1e-4f) << meterTruePeak;
  }
}

TEST(LimiterTest, LookAheadClipCatchesWhatGetsPastTheDetectorsDuringAGlide)
{
  auto limiter = Prepared({0.0f, -1.0f, true, false});
  // The ceiling setting stays at -1 dB throughout, so this value remains the bound for the run
  // after the threshold change.
  const float ceilingGain = limiter->GetCeilingGain();
  std::vector<std::vector<double>> x = {std::vector<double>(2000, 0.0)};
  for (int i = 0; i < 2000; ++i)
    x[0][i] = 0.9 * std::sin(2.0 * std::numbers::pi * 3000.0 * i / kRate);
  ProcessAll(*limiter, x);
  limiter->ApplySettings({-20.0f, -1.0f, true, false}); // the make-up rises faster than detection can follow
  ProcessAll(*limiter, x);
  int clipped = 0;
  for (double v : x[0])
  {
    ASSERT_LE(std::fabs(v), ceilingGain);
    // Gain reduction aims slightly under the ceiling, so a sample exactly at the ceiling was
    // clipped. The count proves that the clip stage did work here; without it the bound above
    // could hold for other reasons.
    clipped += std::fabs(v) == ceilingGain;
  }
  EXPECT_GT(clipped, 0);
}

TEST(LimiterTest, RestartingTheDelayLineWarmsUpWithoutReduction)
{
  auto limiter = Prepared({-12.0f, -1.0f, true, false});
  std::vector<double> in = Noise(3000, 1.0, 4);
  std::vector<std::vector<double>> off = {std::vector<double>(in.begin(), in.begin() + 1000)};
  // The delay-only path fills the delay line, so after the restart the line still holds the last
  // 72 input samples.
  ProcessAll(*limiter, off, Path::kDelayOnly);
  limiter->RestartDelayLine();
  std::vector<std::vector<double>> on = {std::vector<double>(in.begin() + 1000, in.end())};
  // With blocks of 72 the first call covers exactly the warm-up.
  ProcessAll(*limiter, on, Path::kLimit, 72);
  // The first 72 outputs are input samples 928 to 999, already stored before limiting began; they
  // must pass with neither reduction nor make-up.
  for (int i = 0; i < 72; ++i)
    ASSERT_EQ(on[0][i], static_cast<double>(static_cast<float>(in[1000 + i - 72]))) << "unreduced, " << i;
  // The meters were taken by nobody: the warm-up must not have raised them, but the rest did.
  float gr = 0.0f, peak = 0.0f;
  limiter->TakeMeterValues(gr, peak);
  EXPECT_GT(gr, 6.0f);
  auto fresh = Prepared({-12.0f, -1.0f, true, false});
  // A second limiter runs the 72 warm-up samples and nothing else, because the first one's reading
  // also holds the limited part.
  std::vector<std::vector<double>> warmOnly = {std::vector<double>(in.begin(), in.begin() + 72)};
  ProcessAll(*fresh, warmOnly);
  fresh->TakeMeterValues(gr, peak);
  EXPECT_EQ(gr, 0.0f) << "no reduction reading during the warm-up";
}

TEST(LimiterTest, SilenceForLatencyMutesThenFadesIn)
{
  struct Case
  {
    bool hiQuality;
    int muted;
  };
  // Without latency there is nothing to mute, so the output must sound from the first sample, with
  // no fade.
  for (const Case& c : {Case{true, 72}, Case{false, 0}})
  {
    auto limiter = Prepared({0.0f, 0.0f, c.hiQuality, false});
    std::vector<std::vector<double>> x = {std::vector<double>(1000, 0.5)};
    ProcessAll(*limiter, x);
    limiter->SilenceForLatency();
    x = {std::vector<double>(400, 0.5)};
    ProcessAll(*limiter, x);
    int zeros = 0;
    while (x[0][zeros] == 0.0)
      ++zeros;
    EXPECT_EQ(zeros, c.muted);
    if (c.muted > 0)
    {
      // The fade rises in steps of 1/120. In exact arithmetic 120 steps make 1, yet the 120th
      // sample is expected just under full level and the 121st exactly at it, as in the
      // latency-change test.
      EXPECT_NEAR(x[0][c.muted], 0.5 / 120.0, 1e-6);
      EXPECT_LT(x[0][c.muted + 119], 0.5);
      EXPECT_EQ(x[0][c.muted + 120], 0.5);
    }
  }
}

TEST(LimiterTest, NonFiniteInputEntersAsZeroAndDoesNotDisturbTheDetectors)
{
  const double inf = std::numeric_limits<double>::infinity();
  // The last two values are finite as doubles but beyond the float range of about 3.4e38, so they
  // too become unusable when narrowed.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 1e300, -4e38})
  {
    for (LimiterSettings settings : {LimiterSettings{-6.0f, -1.0f, false, false}, LimiterSettings{-6.0f, -1.0f, true, false},
                                     LimiterSettings{-6.0f, -1.0f, false, true}})
    {
      auto a = Prepared(settings);
      auto b = Prepared(settings);
      std::vector<std::vector<double>> clean = {Noise(2000, 0.8, 5), Noise(2000, 0.8, 6)};
      // The clean signal gets a zero where the other gets the bad value, so equal outputs show
      // that the bad value acted as exactly zero.
      clean[0][700] = 0.0;
      auto dirty = clean;
      dirty[0][700] = bad;
      ProcessAll(*a, clean);
      ProcessAll(*b, dirty);
      // Compares both channels over their whole length, so a disturbance of the gain after the bad
      // sample would show as well.
      EXPECT_EQ(dirty, clean) << bad;
      const int latency = a->GetActiveLatency();
      EXPECT_EQ(dirty[0][700 + latency], 0.0) << bad;
    }
  }
}

TEST(LimiterTest, HugeFiniteInputKeepsEveryOutputFinite)
{
  // Regression: a sample near the float limit times the make-up overflowed to an infinite
  // level, which left NaN in the detectors and NaN at the output.
  for (LimiterSettings settings : {LimiterSettings{-30.0f, -1.0f, false, false}, LimiterSettings{-30.0f, -1.0f, true, false},
                                   LimiterSettings{-30.0f, -1.0f, false, true}})
  {
    auto limiter = Prepared(settings);
    limiter->SetMeterTruePeak(true);
    std::vector<std::vector<double>> x = {Noise(48000, 0.5, 12), Noise(48000, 0.5, 13)};
    // Both values lie just inside the float range; they are neighbours in time but in different
    // channels. The third, at 20000, comes long after them, when the limiter has had time to
    // recover.
    x[0][1000] = 3.0e38;
    x[1][1001] = -3.4e38;
    x[0][20000] = 1.0e30;
    ProcessAll(*limiter, x);
    // The bound is the -1 dB ceiling plus the 2 dB overshoot that zero latency allows: 10^(1/20),
    // about 1.122, with a little for rounding.
    const double clip = std::pow(10.0, -1.0 / 20.0) * std::pow(10.0, 2.0 / 20.0) * 1.0001;
    for (const auto& c : x)
      for (double v : c)
        ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= clip) << v;
    float gr = 0.0f, peak = 0.0f;
    limiter->TakeMeterValues(gr, peak);
    EXPECT_TRUE(std::isfinite(gr) && std::isfinite(peak)) << gr << " " << peak;
  }
}

TEST(LimiterTest, UnusableSettingsAreReplacedOrClamped)
{
  struct Case
  {
    float threshold;
    float ceiling;
    float storedThreshold;
    float storedCeiling;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Non-finite values must fall back to 0 and -2 dB, finite ones are clamped to -30 to 0. Negative
  // infinity gives 0 and not -30 for the threshold, so the finiteness test has to come before the
  // clamp.
  const Case cases[] = {
      {nan, nan, 0.0f, -2.0f},     {inf, inf, 0.0f, -2.0f},     {-inf, -inf, 0.0f, -2.0f},
      {5.0f, 3.0f, 0.0f, 0.0f},    {-100.0f, -50.0f, -30.0f, -30.0f}, {-12.5f, -0.3f, -12.5f, -0.3f},
  };
  for (const Case& c : cases)
  {
    auto limiter = Prepared({c.threshold, c.ceiling, true, true});
    EXPECT_EQ(limiter->GetSettings().mThresholdDb, c.storedThreshold) << c.threshold;
    EXPECT_EQ(limiter->GetSettings().mCeilingDb, c.storedCeiling) << c.ceiling;
    std::vector<std::vector<double>> x = {Noise(2000, 1.0, 7)};
    ProcessAll(*limiter, x);
    for (double v : x[0])
      ASSERT_TRUE(std::isfinite(v));
  }
}

TEST(LimiterTest, ChannelCountsAndEmptyCalls)
{
  auto limiter = Prepared({-6.0f, -1.0f, true, false});
  std::vector<double> a = Noise(256, 1.0, 8), b = Noise(256, 1.0, 9), c = Noise(256, 1.0, 10);
  const auto untouchedB = b, untouchedC = c;
  // Holds two pointers although the first call announces one channel, so a write to the second
  // would reach valid memory and show up in the comparison.
  double* one[2] = {a.data(), b.data()};
  limiter->Process(one, one, 1, 256, nullptr);
  EXPECT_EQ(b, untouchedB) << "one channel: the second is not touched";
  double* three[3] = {a.data(), b.data(), c.data()};
  limiter->Process(three, three, 3, 256, nullptr);
  EXPECT_EQ(c, untouchedC) << "three channels count as two";
  // Two of the three channels must be processed, so the second has to change this time.
  EXPECT_NE(b, untouchedB);

  // Zero frames, negative frames and zero channels must each leave both audio and ramp alone.
  const auto before = a;
  const float ramp = limiter->GetRamp();
  limiter->Process(one, one, 2, 0, nullptr);
  limiter->Process(one, one, 2, -4, nullptr);
  limiter->ProcessDelayOnly(one, one, 0, 256, nullptr);
  EXPECT_EQ(a, before);
  EXPECT_EQ(limiter->GetRamp(), ramp);
}

TEST(LimiterTest, BlockSizeDoesNotChangeTheResult)
{
  // The true peaks are estimated a chunk ahead (and the output meter's after it); any
  // split of the signal into blocks must give the same output and readings.
  for (bool meterTruePeak : {false, true})
  {
    std::vector<std::vector<double>> reference;
    float referenceGr = 0.0f, referencePeak = 0.0f;
    // The first size, 1, supplies the reference, and the larger ones are measured against it.
    for (int block : {1, 7, 64, 100, 256})
    {
      // The same settings and seeds each time leave the block size as the one difference between
      // runs.
      auto limiter = Prepared({-10.0f, -1.0f, true, true});
      limiter->SetMeterTruePeak(meterTruePeak);
      std::vector<std::vector<double>> x = {Noise(6000, 1.0, 14), Noise(6000, 1.0, 15)};
      ProcessAll(*limiter, x, Path::kLimit, block);
      float gr = 0.0f, peak = 0.0f;
      limiter->TakeMeterValues(gr, peak);
      // An empty reference marks the first run, which has nothing to be compared with yet.
      if (reference.empty())
      {
        reference = x;
        referenceGr = gr;
        referencePeak = peak;
        continue;
      }
      // Small tolerances instead of equality: the split may alter rounding, but not the result.
      for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 6000; ++i)
          ASSERT_NEAR(x[c][i], reference[c][i], 1e-5) << "block " << block << " at " << i;
      EXPECT_NEAR(gr, referenceGr, 1e-4f) << block;
      EXPECT_NEAR(peak, referencePeak, 1e-5f) << block;
    }
  }
}

TEST(LimiterTest, DryCopyIsTheDelayedInputTimesTheRamp)
{
  for (Path path : {Path::kLimit, Path::kDelayOnly})
  {
    // The low threshold makes the limited output differ clearly from the dry copy, so reduction or
    // make-up leaking into the copy would be noticed.
    auto limiter = Prepared({-12.0f, -1.0f, true, false});
    std::vector<double> in = Noise(512, 1.0, 11);
    std::vector<double> out = in;
    // -7 lies outside the input's range, so a dry sample that was not written stands out.
    std::vector<double> dry(512, -7.0);
    double* io[1] = {out.data()};
    double* dryChannels[1] = {dry.data()};
    if (path == Path::kLimit)
      limiter->Process(io, io, 1, 512, dryChannels);
    else
      limiter->ProcessDelayOnly(io, io, 1, 512, dryChannels);
    // The ramp stays at 1 here, so the copy is the input 72 samples late, with zeros before it, on
    // both paths.
    for (int i = 0; i < 512; ++i)
      ASSERT_EQ(dry[i], i < 72 ? 0.0 : static_cast<double>(static_cast<float>(in[i - 72]))) << i;
  }
}

} // namespace
} // namespace elvarossine::dsp
