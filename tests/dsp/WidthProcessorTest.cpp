#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "dsp/WidthProcessor.h"

namespace elvarossine::dsp {
namespace {

// Where this is passed as a frame count it means one second of signal.
constexpr double kRate = 48000.0;

// Both channels must be equally long, because ProcessAll takes the frame count from the left one.
struct Stereo
{
  std::vector<double> left;
  std::vector<double> right;
};

// side/mid sets the source: 0 is dual mono, 1 is two independent channels.
Stereo Noise(int frames, double sideToMid, unsigned seed, double level = 0.5)
{
  // A fixed seed gives the same noise on every run, so the tolerances below are met or missed
  // repeatably.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-level, level);
  Stereo s;
  for (int i = 0; i < frames; ++i)
  {
    const double m = dist(rng);
    // Below 1, d is the side signal itself, scaled against the mid: 0.01 puts the side 40 dB under
    // it. At 1 the two draws become the left and right channels, whose mid and side have equal
    // energy on average. At 0 left and right are identical.
    const double d = sideToMid < 1.0 ? sideToMid * dist(rng) : dist(rng);
    const double l = sideToMid < 1.0 ? m + d : m;
    const double r = sideToMid < 1.0 ? m - d : d;
    s.left.push_back(l);
    s.right.push_back(r);
  }
  return s;
}

Stereo Silence(int frames)
{
  return Stereo{std::vector<double>(frames, 0.0), std::vector<double>(frames, 0.0)};
}

// Both channels carry the same sine, so a side signal in the output can only have been made by the
// processor.
Stereo Sine(int frames, double hz, double level)
{
  Stereo s;
  for (int i = 0; i < frames; ++i)
  {
    const double x = level * std::sin(2.0 * std::numbers::pi * hz * i / kRate);
    s.left.push_back(x);
    s.right.push_back(x);
  }
  return s;
}

// Processes in place in host-sized blocks.
void ProcessAll(WidthProcessor& width, Stereo& s, int block = 256)
{
  const int frames = static_cast<int>(s.left.size());
  for (int start = 0; start < frames; start += block)
  {
    // The last block is cut to the frames that remain, so the processor sees exactly the number of
    // samples a test asked for. The window tests depend on that count.
    double* channels[2] = {s.left.data() + start, s.right.data() + start};
    width.Process(channels, channels, std::min(block, frames - start));
  }
}

// The gains of the returned processor already stand at their targets, with nothing processed yet.
// A test that wants to see a glide must call ApplySettings again afterwards.
WidthProcessor Prepared(float amount, WidthMode mode, bool monoInput = false)
{
  WidthProcessor width;
  width.SetMonoInput(monoInput);
  width.ApplySettings({amount, mode});
  width.SetSampleRate(kRate);
  return width;
}

TEST(WidthProcessorTest, AmountSetsSideAndDecorrelationGains)
{
  struct Case
  {
    const char* name;
    float amount;
    WidthMode mode;
    bool monoInput;
    float side;
    float decorrelation;
  };
  // Narrowing gives a side gain of 1 + amount and no decorrelation in either mode. Widening a
  // stereo source gives 1 + amount and 0.375 * amount; widening a mono source leaves the side gain
  // at 1 and gives 0.75 * amount, so 0.5 yields 0.375. Auto counts as stereo until it decides,
  // unless the input is mono.
  const Case cases[] = {
      {"unchanged", 0.0f, kWidthModeAuto, false, 1.0f, 0.0f},
      {"mono fold-down", -1.0f, kWidthModeStereo, false, 0.0f, 0.0f},
      {"half narrower", -0.5f, kWidthModeMono, false, 0.5f, 0.0f},
      {"widest stereo", 1.0f, kWidthModeStereo, false, 2.0f, 0.375f},
      {"widest while listening", 1.0f, kWidthModeAuto, false, 2.0f, 0.375f},
      {"widest mono", 1.0f, kWidthModeMono, false, 1.0f, 0.75f},
      {"widest mono input in auto", 1.0f, kWidthModeAuto, true, 1.0f, 0.75f},
      {"mono input in stereo mode", 1.0f, kWidthModeStereo, true, 2.0f, 0.375f},
      {"half wider mono", 0.5f, kWidthModeMono, false, 1.0f, 0.375f},
  };
  for (const Case& c : cases)
  {
    WidthProcessor width = Prepared(c.amount, c.mode, c.monoInput);
    EXPECT_FLOAT_EQ(width.GetSideGain(), c.side) << c.name;
    EXPECT_FLOAT_EQ(width.GetDecorrelationGain(), c.decorrelation) << c.name;
  }
}

TEST(WidthProcessorTest, ZeroAmountPassesThroughExactly)
{
  WidthProcessor width = Prepared(0.0f, kWidthModeAuto);
  // 20000 frames end before the 24000-frame window does, so this run stays in the listening state
  // throughout.
  Stereo in = Noise(20000, 1.0, 1);
  Stereo out = in;
  ProcessAll(width, out);
  EXPECT_EQ(out.left, in.left);
  EXPECT_EQ(out.right, in.right);
}

TEST(WidthProcessorTest, GainsReachTheirTargetsAfterAGlide)
{
  // Regression: in single precision the glide towards 1 used to stall about 1e-4 short of
  // it, so returning to amount 0 never passed the signal through unchanged again.
  for (float from : {1.0f, -0.5f, 0.3f})
  {
    WidthProcessor width = Prepared(from, kWidthModeStereo);
    width.ApplySettings({0.0f, kWidthModeStereo});
    // One second is far longer than the glide. The comparisons below are exact on purpose: a gain
    // that is merely close to its target would still alter the samples.
    Stereo settle = Noise(kRate, 1.0, 15);
    ProcessAll(width, settle);
    EXPECT_EQ(width.GetSideGain(), 1.0f) << from;
    EXPECT_EQ(width.GetDecorrelationGain(), 0.0f) << from;
    Stereo in = Noise(4800, 1.0, 16);
    Stereo out = in;
    ProcessAll(width, out);
    EXPECT_EQ(out.left, in.left) << from;
    EXPECT_EQ(out.right, in.right) << from;
  }
}

TEST(WidthProcessorTest, FullNarrowingGlidesToMono)
{
  WidthProcessor width = Prepared(0.0f, kWidthModeStereo);
  // Applied after the processor was prepared, so the side gain glides from 1 to 0. Had Prepared
  // been given -1, the output would be mono from the start and the check at frame 1200 would fail.
  width.ApplySettings({-1.0f, kWidthModeStereo});
  Stereo in = Noise(kRate, 1.0, 2);
  Stereo out = in;
  ProcessAll(width, out);
  EXPECT_EQ(width.GetSideGain(), 0.0f) << "takes its target after the 50 ms glide";
  // Halfway through the first 50 ms the side is still partly there.
  EXPECT_GT(std::fabs(out.left[1200] - out.right[1200]), 1e-3);
  // The last 4800 frames are 100 ms, long after the glide, where both outputs must equal the mid
  // of the input.
  for (std::size_t i = out.left.size() - 4800; i < out.left.size(); ++i)
  {
    ASSERT_NEAR(out.left[i], out.right[i], 1e-15) << i;
    ASSERT_NEAR(out.left[i], 0.5 * (in.left[i] + in.right[i]), 1e-15) << i;
  }
}

TEST(WidthProcessorTest, WideningAddsADecorrelatedSideAndKeepsTheMonoSum)
{
  WidthProcessor width = Prepared(1.0f, kWidthModeMono);
  Stereo in = Noise(kRate, 0.0, 3); // dual mono: any side comes from the decorrelator
  Stereo out = in;
  ProcessAll(width, out);
  double sideEnergy = 0.0, midEnergy = 0.0, cross = 0.0;
  for (std::size_t i = 0; i < out.left.size(); ++i)
  {
    const double mid = 0.5 * (in.left[i] + in.right[i]);
    // The added side enters left and right with opposite signs, so it cancels in their mean and a
    // mono listener hears the source unchanged.
    ASSERT_NEAR(0.5 * (out.left[i] + out.right[i]), mid, 1e-15) << i;
    const double side = 0.5 * (out.left[i] - out.right[i]);
    sideEnergy += side * side;
    midEnergy += mid * mid;
    cross += side * mid;
  }
  // The all-passes keep the level of white noise; the high-pass removes only a sliver.
  const double sideToMid = std::sqrt(sideEnergy / midEnergy);
  // The expected ratio is the decorrelation gain of the widest mono setting, 0.75. The quotient in
  // the next check is the correlation coefficient of side and mid, 0 for unrelated signals and 1
  // in magnitude for copies.
  EXPECT_NEAR(sideToMid, 0.75, 0.05);
  EXPECT_LT(std::fabs(cross) / std::sqrt(sideEnergy * midEnergy), 0.1) << "side must be decorrelated from mid";
}

// The decorrelator works through a block in batches; frame by frame is the plain sequence
// it must match bit for bit, through short delays, ring wrap-around, and a decorrelator that
// stops and starts again from silence when the amount goes to 0 and back.
TEST(WidthProcessorTest, OutputDoesNotDependOnTheBlockSize)
{
  struct Case
  {
    double rate;
    WidthMode mode;
  };
  const Case cases[] = {
      {48000.0, kWidthModeAuto}, {8000.0, kWidthModeMono},    {2000.0, kWidthModeStereo},
      {44100.0, kWidthModeMono}, {1.0e6, kWidthModeStereo},
  };
  // The amount of each segment: widening, off (the decorrelation glides out and stops),
  // widening again, narrowing.
  const float amounts[] = {1.0f, 0.0f, 0.5f, -0.5f};
  constexpr int kSegment = 9000;
  const auto render = [&](const Case& c, int block) {
    WidthProcessor width = Prepared(amounts[0], c.mode);
    width.SetSampleRate(c.rate);
    Stereo all = Noise(kSegment * 4, 0.3, 11);
    for (int segment = 0; segment < 4; ++segment)
    {
      width.ApplySettings({amounts[segment], c.mode});
      const int start = segment * kSegment;
      for (int at = start; at < start + kSegment; at += block)
      {
        double* channels[2] = {all.left.data() + at, all.right.data() + at};
        width.Process(channels, channels, std::min(block, start + kSegment - at));
      }
    }
    return all;
  };
  for (const Case& c : cases)
  {
    const Stereo reference = render(c, 1);
    for (const int block : {3, 64, 512, 4096})
    {
      const Stereo out = render(c, block);
      for (int i = 0; i < kSegment * 4; ++i)
      {
        ASSERT_EQ(out.left[i], reference.left[i]) << c.rate << " block " << block << " frame " << i;
        ASSERT_EQ(out.right[i], reference.right[i]) << c.rate << " block " << block << " frame " << i;
      }
    }
  }
}

// A block's listening and gains skip ahead while nothing can change but the silence count;
// frame by frame must still give the same bits and the same decisions through windows,
// long silences that ask for a new window, non-finite input, mode switches and a mono input.
TEST(WidthProcessorTest, ListeningDoesNotDependOnTheBlockSize)
{
  constexpr double kLowRate = 2000.0; // windows of 1000 frames, a long silence is 4000
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Segment
  {
    int frames;
    double sideToMid; // below 0: silence
    WidthSettings settings;
    bool monoInput;
  };
  const Segment segments[] = {
      {2500, 1.0, {0.5f, kWidthModeAuto}, false},  {3000, 0.0, {0.5f, kWidthModeAuto}, false},
      {4103, -1.0, {0.5f, kWidthModeAuto}, false}, {1500, 0.0, {0.5f, kWidthModeAuto}, false},
      {3999, -1.0, {0.5f, kWidthModeAuto}, false}, {1200, 1.0, {0.5f, kWidthModeAuto}, false},
      {100, -1.0, {0.5f, kWidthModeAuto}, false},  {1200, 1.0, {0.5f, kWidthModeAuto}, false},
      {900, 0.3, {1.0f, kWidthModeMono}, false},   {1800, 0.0, {1.0f, kWidthModeAuto}, false},
      {700, 1.0, {0.5f, kWidthModeAuto}, true},    {1600, 1.0, {-0.5f, kWidthModeAuto}, false},
      {4100, -1.0, {-0.5f, kWidthModeAuto}, false}, {1300, 0.0, {-0.5f, kWidthModeAuto}, false},
      {1300, 0.0, {0.5f, kWidthModeAuto}, false},
  };
  Stereo input;
  for (const Segment& seg : segments)
  {
    const Stereo part = seg.sideToMid < 0.0 ? Silence(seg.frames) : Noise(seg.frames, seg.sideToMid, 21);
    input.left.insert(input.left.end(), part.left.begin(), part.left.end());
    input.right.insert(input.right.end(), part.right.begin(), part.right.end());
  }
  // Non-finite and tiny samples inside programme, inside a silence (after them it is exactly
  // long enough) and inside a window.
  for (const int at : {1500, 5600, 16000, 18000, 20500, 26800})
  {
    input.left[at] = kNaN;
    input.right[at + 1] = kInf;
    input.left[at + 2] = -kInf;
    input.right[at + 3] = 0.0009;
  }
  struct Trace
  {
    Stereo out;
    std::vector<WidthDecision> decisions; // at the end of each segment
  };
  const auto render = [&](int block) {
    WidthProcessor width = Prepared(segments[0].settings.mAmount, segments[0].settings.mMode);
    width.SetSampleRate(kLowRate);
    Trace trace{input, {}};
    int start = 0;
    for (const Segment& seg : segments)
    {
      width.ApplySettings(seg.settings);
      width.SetMonoInput(seg.monoInput);
      for (int at = start; at < start + seg.frames; at += block)
      {
        double* channels[2] = {trace.out.left.data() + at, trace.out.right.data() + at};
        width.Process(channels, channels, std::min(block, start + seg.frames - at));
      }
      start += seg.frames;
      trace.decisions.push_back(width.GetDecision());
    }
    return trace;
  };
  const Trace reference = render(1);
  EXPECT_EQ(reference.decisions[1], kWidthDecisionStereo) << "the mono part comes after a stereo decision";
  EXPECT_EQ(reference.decisions[3], kWidthDecisionMono) << "relistened after the long silence";
  EXPECT_EQ(reference.decisions[5], kWidthDecisionMono) << "one frame short of a long silence";
  EXPECT_EQ(reference.decisions[7], kWidthDecisionMono) << "sound between two silences restarts the count";
  const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  for (const int block : {2, 23, 256, 257, 1000, 8192})
  {
    const Trace trace = render(block);
    EXPECT_EQ(trace.decisions, reference.decisions) << "block " << block;
    for (std::size_t i = 0; i < input.left.size(); ++i)
    {
      ASSERT_TRUE(same(trace.out.left[i], reference.out.left[i])) << "block " << block << " frame " << i;
      ASSERT_TRUE(same(trace.out.right[i], reference.out.right[i])) << "block " << block << " frame " << i;
    }
  }
}

TEST(WidthProcessorTest, DecorrelatedSideIsHighPassedAt120Hz)
{
  const WidthProcessor prepared = Prepared(1.0f, kWidthModeMono);
  const Biquad& hp = prepared.GetHighPass();
  // Here z stands for a delay of one sample, so b1 and a1 belong to the previous sample and b2 and
  // a2 to the one before. The feedback terms are added in the denominator, and the leading one is
  // normalised to 1.
  auto magnitude = [&](double hz) {
    const std::complex<double> z = std::polar(1.0, -2.0 * std::numbers::pi * hz / kRate);
    return std::abs((hp.b0 + hp.b1 * z + hp.b2 * z * z) / (1.0 + hp.a1 * z + hp.a2 * z * z));
  };
  EXPECT_NEAR(magnitude(120.0), std::sqrt(0.5), 1e-3);
  // 30 Hz lies two octaves below the 120 Hz corner, hence 2 * 12 = 24 dB.
  EXPECT_NEAR(20.0 * std::log10(magnitude(30.0)), -24.0, 0.3) << "12 dB per octave";
  EXPECT_NEAR(magnitude(5000.0), 1.0, 1e-3);

  struct Case
  {
    double hz;
    double minSide;
    double maxSide;
  };
  // The side expected is the 0.75 gain times the filter magnitude. At 30 Hz, -24 dB is a factor of
  // 0.063, giving about 0.047, under the limit of 0.06; at 2000 Hz the filter passes nearly
  // everything, giving about 0.75.
  for (const Case& c : {Case{30.0, 0.0, 0.06}, Case{2000.0, 0.7, 0.8}})
  {
    WidthProcessor width = Prepared(1.0f, kWidthModeMono);
    Stereo s = Sine(kRate, c.hz, 0.5);
    ProcessAll(width, s);
    double peakSide = 0.0;
    // Only the second half is measured, after the filters have settled from their start.
    for (std::size_t i = s.left.size() / 2; i < s.left.size(); ++i)
      peakSide = std::max(peakSide, std::fabs(0.5 * (s.left[i] - s.right[i])));
    EXPECT_GE(peakSide / 0.5, c.minSide) << c.hz;
    EXPECT_LE(peakSide / 0.5, c.maxSide) << c.hz;
  }
}

TEST(WidthProcessorTest, AutoDecidesAfterOneWindow)
{
  struct Case
  {
    const char* name;
    double sideToMid;
    WidthDecision decision;
  };
  // 0.05 is about -26 dB. With no earlier decision it counts as stereo, whereas a processor that
  // has already decided on mono keeps mono at the same ratio, as a later test shows.
  const Case cases[] = {
      {"dual mono", 0.0, kWidthDecisionMono},
      {"almost mono, -40 dB", 0.01, kWidthDecisionMono},
      {"independent channels", 1.0, kWidthDecisionStereo},
      {"between thresholds, -26 dB", 0.05, kWidthDecisionStereo},
  };
  for (const Case& c : cases)
  {
    WidthProcessor width = Prepared(0.5f, kWidthModeAuto);
    // One frame short of the window of 24000, so the single frame that follows must trigger the
    // decision.
    Stereo first = Noise(23999, c.sideToMid, 4);
    ProcessAll(width, first);
    EXPECT_EQ(width.GetDecision(), kWidthDecisionNone) << c.name << ": still listening";
    Stereo last = Noise(1, c.sideToMid, 5);
    ProcessAll(width, last);
    EXPECT_EQ(width.GetDecision(), c.decision) << c.name;
  }
}

TEST(WidthProcessorTest, MonoDecisionMovesTheGainsToTheMonoTargets)
{
  WidthProcessor width = Prepared(1.0f, kWidthModeAuto);
  EXPECT_FLOAT_EQ(width.GetSideGain(), 2.0f) << "treated as stereo while listening";
  // The first 24000 frames fill the window and bring the mono decision; the other 48000 leave time
  // for the glide from 2 to 1 and from 0.375 to 0.75 to end exactly on its targets.
  Stereo s = Noise(24000 + 48000, 0.0, 6);
  ProcessAll(width, s);
  EXPECT_EQ(width.GetDecision(), kWidthDecisionMono);
  EXPECT_EQ(width.GetSideGain(), 1.0f);
  EXPECT_EQ(width.GetDecorrelationGain(), 0.75f);
}

TEST(WidthProcessorTest, LeadingSilenceDelaysTheDecision)
{
  WidthProcessor width = Prepared(0.5f, kWidthModeAuto);
  // Five seconds would fill ten windows if silence counted before the first signal. It must not,
  // and the mono noise then needs a full window of its own.
  Stereo quiet = Silence(5 * 48000);
  ProcessAll(width, quiet);
  EXPECT_EQ(width.GetDecision(), kWidthDecisionNone);
  Stereo mono = Noise(24000, 0.0, 7);
  ProcessAll(width, mono);
  EXPECT_EQ(width.GetDecision(), kWidthDecisionMono);
}

TEST(WidthProcessorTest, KeepsListeningAfterLongSilence)
{
  struct Case
  {
    const char* name;
    double firstSource;
    int silence;
    double secondSource;
    WidthDecision afterSilence;
    WidthDecision afterSecond;
  };
  // The pause limit is two seconds, 96000 frames. A pause that reaches it starts a new window at
  // the next signal, while 95999 frames leave the decision alone. The old decision holds until the
  // new window is complete, and a ratio of 0.05 is not wide enough to overturn mono.
  const Case cases[] = {
      {"mono then wide", 0.0, 96000, 1.0, kWidthDecisionMono, kWidthDecisionStereo},
      {"wide then mono", 1.0, 96000, 0.0, kWidthDecisionStereo, kWidthDecisionMono},
      {"in-between ratio keeps mono", 0.0, 96000, 0.05, kWidthDecisionMono, kWidthDecisionMono},
      {"short pause does not relisten", 0.0, 95999, 1.0, kWidthDecisionMono, kWidthDecisionMono},
  };
  for (const Case& c : cases)
  {
    WidthProcessor width = Prepared(0.5f, kWidthModeAuto);
    Stereo first = Noise(24000, c.firstSource, 8);
    ProcessAll(width, first);
    Stereo quiet = Silence(c.silence);
    ProcessAll(width, quiet);
    EXPECT_EQ(width.GetDecision(), c.afterSilence) << c.name << ": the decision stays in force";
    Stereo second = Noise(24000, c.secondSource, 9);
    ProcessAll(width, second);
    EXPECT_EQ(width.GetDecision(), c.afterSecond) << c.name;
  }
}

TEST(WidthProcessorTest, SilenceInsideAWindowCountsAsSignal)
{
  // 0.25 s of mono, 1 s of silence, 0.25 s of mono: a single window of 24000 samples
  // ends inside the silence and decides on what it holds.
  WidthProcessor width = Prepared(0.5f, kWidthModeAuto);
  Stereo a = Noise(12000, 0.0, 10);
  ProcessAll(width, a);
  // 12000 + 11999 is one frame short of the window. Unlike silence before the first signal,
  // silence after it fills the window, so one more silent frame completes it.
  Stereo quiet = Silence(11999);
  ProcessAll(width, quiet);
  EXPECT_EQ(width.GetDecision(), kWidthDecisionNone);
  Stereo one = Silence(1);
  ProcessAll(width, one);
  EXPECT_EQ(width.GetDecision(), kWidthDecisionMono);
}

TEST(WidthProcessorTest, ModeChangeRestartsTheListening)
{
  WidthProcessor width = Prepared(0.5f, kWidthModeAuto);
  Stereo wide = Noise(24000, 1.0, 11);
  ProcessAll(width, wide);
  ASSERT_EQ(width.GetDecision(), kWidthDecisionStereo);
  // Nothing is processed between the two calls, so the change of mode itself has to drop the
  // decision.
  width.ApplySettings({0.5f, kWidthModeStereo});
  width.ApplySettings({0.5f, kWidthModeAuto});
  EXPECT_EQ(width.GetDecision(), kWidthDecisionNone);
  Stereo mono = Noise(24000, 0.0, 12);
  ProcessAll(width, mono);
  EXPECT_EQ(width.GetDecision(), kWidthDecisionMono);
}

TEST(WidthProcessorTest, MonoInputSkipsTheListening)
{
  WidthProcessor width = Prepared(1.0f, kWidthModeAuto, true);
  // Two windows of clearly wide noise: if the processor listened at all, it would decide on stereo
  // and the gains would leave their mono targets.
  Stereo wide = Noise(48000, 1.0, 13);
  ProcessAll(width, wide);
  EXPECT_EQ(width.GetDecision(), kWidthDecisionNone) << "no listening with a mono input";
  EXPECT_EQ(width.GetSideGain(), 1.0f);
  EXPECT_EQ(width.GetDecorrelationGain(), 0.75f);
}

TEST(WidthProcessorTest, UnusableRatesGiveThe48kSetUp)
{
  struct Case
  {
    double rate;
    double expectedRate;
    std::uint64_t delays[4];
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The delays are 23, 53, 89 and 131 samples at 48 kHz, scaled by the rate, rounded and capped at
  // 1023. At 44.1 kHz, 53 * 0.91875 = 48.7 becomes 49; at 1 MHz, 53 would become 1104 and is
  // capped. Zero, negative and non-finite rates fall back to 48 kHz, but 1 MHz is kept.
  const Case cases[] = {
      {48000.0, 48000.0, {23, 53, 89, 131}},
      {44100.0, 44100.0, {21, 49, 82, 120}},
      {96000.0, 96000.0, {46, 106, 178, 262}},
      {1.0e6, 1.0e6, {479, 1023, 1023, 1023}},
      {0.0, 48000.0, {23, 53, 89, 131}},
      {-44100.0, 48000.0, {23, 53, 89, 131}},
      {std::numeric_limits<double>::quiet_NaN(), 48000.0, {23, 53, 89, 131}},
      {inf, 48000.0, {23, 53, 89, 131}},
      {-inf, 48000.0, {23, 53, 89, 131}},
  };
  for (const Case& c : cases)
  {
    WidthProcessor width;
    width.SetSampleRate(c.rate);
    EXPECT_EQ(width.GetSampleRate(), c.expectedRate) << c.rate;
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(width.GetAllPassDelay(k), c.delays[k]) << c.rate << " stage " << k;
    EXPECT_EQ(width.GetWindowLength(), std::lround(0.5 * c.expectedRate)) << c.rate;
    EXPECT_EQ(width.GetSilenceLimit(), std::lround(2.0 * c.expectedRate)) << c.rate;
  }
}

TEST(WidthProcessorTest, UnusableAmountsAreSanitised)
{
  struct Case
  {
    float amount;
    float stored;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Infinities become 0 like NaN instead of being clamped to the nearest end; only finite values
  // are clamped to -1 and 1. NaN needs its own check, since ordinary comparisons against the
  // limits are false for it.
  for (const Case& c : {Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}, Case{inf, 0.0f}, Case{-inf, 0.0f},
                        Case{2.0f, 1.0f}, Case{-3.0f, -1.0f}, Case{0.25f, 0.25f}})
  {
    WidthProcessor width;
    width.ApplySettings({c.amount, kWidthModeStereo});
    EXPECT_EQ(width.GetSettings().mAmount, c.stored) << c.amount;
    width.SetSampleRate(kRate);
    Stereo s = Noise(1000, 1.0, 14);
    ProcessAll(width, s);
    for (std::size_t i = 0; i < s.left.size(); ++i)
      ASSERT_TRUE(std::isfinite(s.left[i]) && std::isfinite(s.right[i])) << c.amount;
  }
}

TEST(WidthProcessorTest, ProcessIsRealTimeSafe)
{
  WidthProcessor width;
  double* channels[2] = {nullptr, nullptr};
  static_assert(noexcept(width.Process(channels, channels, 0)));
  // These calls carry no expectations: a crash would be the failure. With no frames the null
  // channel pointers must not be followed, and null channel arrays must be tolerated even with a
  // positive count.
  width.Process(channels, channels, 0);
  width.Process(channels, channels, -5);
  width.Process(nullptr, nullptr, 16);
}

} // namespace
} // namespace elvarossine::dsp
