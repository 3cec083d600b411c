#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "dsp/SimdLevel.h"
#include "dsp/SmootherEngine.h"
#include "tests/dsp/SmootherTestSignals.h"

using elvarossine::dsp::ForceSimdLevel;
using elvarossine::dsp::SimdLevel;
using elvarossine::dsp::SmootherEngine;
using elvarossine::dsp::SupportedSimdLevel;
using elvarossine::dsp::SmootherSettings;
using namespace smoother_test;

namespace {

constexpr std::size_t kFirstInstall = 223;  // index of the 224th sample after Reset

// A busy stereo signal: pink noise with a loud tone, so every hop designs a kernel.
struct Stereo {
  std::vector<double> left, right;
};

Stereo BusySignal(std::size_t n, unsigned seed) {
  Stereo s{PinkNoise(n, 0.1, seed), PinkNoise(n, 0.1, seed + 100)};
  AddSine(s.left, 1000.0, 0.3, 48000.0);
  AddSine(s.right, 1000.0, 0.25, 48000.0);
  return s;
}

// The filter as the engine must compute it: one float, ascending taps.
float Dot(const std::vector<float>& history, std::size_t n, const float* kernel) {
  float sum = 0.0f;
  for (std::size_t m = 0; m < 512; ++m) {
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(n) - 511 + static_cast<std::ptrdiff_t>(m);
    const float w = at >= 0 ? history[static_cast<std::size_t>(at)] : 0.0f;
    sum += w * kernel[m];
  }
  return sum;
}

std::vector<float> AsFloat(const std::vector<double>& x) {
  std::vector<float> out(x.size());
  std::transform(x.begin(), x.end(), out.begin(), [](double v) { return static_cast<float>(v); });
  return out;
}

}  // namespace

// Sample by sample after Reset, the output must be exactly the filter sum of the
// kernels that the engine holds, blended by the crossfade weight of the hop
// timeline: identity up to the 224th sample, a crossfade from there, the first
// designed kernel alone from the 352nd.
TEST(SmootherPipeline, TimelineAfterResetAndExactFilterSums) {
  auto engine = MakeEngine(OneNodeSettings(1000.0f, 1.0f));
  const std::size_t n = 900;
  Stereo in = BusySignal(n, 11);
  const std::vector<float> histL = AsFloat(in.left);
  const std::vector<float> histR = AsFloat(in.right);
  std::vector<float> firstKernel;
  for (std::size_t i = 0; i < n; ++i) {
    double l = in.left[i];
    double r = in.right[i];
    double* ch[2] = {&l, &r};
    engine->Process(ch, ch, 2, 1);
    if (i < kFirstInstall) {
      ASSERT_TRUE(engine->IsKernelIdentity()) << i;
    }
    if (i <= kFirstInstall) {
      ASSERT_EQ(l, static_cast<double>(histL[i])) << i;
      ASSERT_EQ(r, static_cast<double>(histR[i])) << i;
    }
    if (i == kFirstInstall) {
      ASSERT_FALSE(engine->IsKernelIdentity());
      ASSERT_TRUE(engine->IsPreviousKernelIdentity());
      firstKernel.assign(engine->GetKernel(), engine->GetKernel() + 512);
    }
    if (i == kFirstInstall + 128) {
      // The next installation: its first sample is the previous (first designed) kernel alone.
      ASSERT_TRUE(std::equal(firstKernel.begin(), firstKernel.end(), engine->GetPreviousKernel()));
      ASSERT_EQ(static_cast<float>(l), Dot(histL, i, firstKernel.data())) << i;
    }
    if (i >= kFirstInstall) {
      const float t = static_cast<float>((i - kFirstInstall) % 128) * (1.0f / 128.0f);
      for (int c = 0; c < 2; ++c) {
        const std::vector<float>& h = c == 0 ? histL : histR;
        const float y = engine->IsKernelIdentity() ? h[i] : Dot(h, i, engine->GetKernel());
        const float y0 =
            engine->IsPreviousKernelIdentity() ? h[i] : Dot(h, i, engine->GetPreviousKernel());
        const float expected = (y - y0) * t + y0;
        ASSERT_EQ(static_cast<float>(c == 0 ? l : r), expected) << "sample " << i << " ch " << c;
      }
    }
  }
  EXPECT_EQ(engine->GetFrameCounter(), (n - 127 - 32 + 127) / 128);
}

TEST(SmootherPipeline, ChunkSizesDoNotChangeTheOutput) {
  const std::size_t n = 6000;
  const Stereo in = BusySignal(n, 12);
  const SmootherSettings s = OneNodeSettings(1000.0f, 1.0f);

  Stereo bySample = in;
  auto a = MakeEngine(s);
  RunStereo(*a, bySample.left, bySample.right, 1);

  Stereo byChunk = in;
  auto b = MakeEngine(s);
  RunStereo(*b, byChunk.left, byChunk.right, 256);

  Stereo byLong = in;
  auto c = MakeEngine(s);
  RunStereo(*c, byLong.left, byLong.right, 1500);  // longer than one chunk

  // Random chunk sizes, separate input and output buffers.
  Stereo separate{std::vector<double>(n), std::vector<double>(n)};
  auto d = MakeEngine(s);
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> size(1, 256);
  for (std::size_t pos = 0; pos < n;) {
    const int len = std::min<int>(size(rng), static_cast<int>(n - pos));
    const double* ins[2] = {in.left.data() + pos, in.right.data() + pos};
    double* outs[2] = {separate.left.data() + pos, separate.right.data() + pos};
    d->Process(ins, outs, 2, len);
    pos += static_cast<std::size_t>(len);
  }

  EXPECT_EQ(bySample.left, byChunk.left);
  EXPECT_EQ(bySample.right, byChunk.right);
  EXPECT_EQ(bySample.left, byLong.left);
  EXPECT_EQ(bySample.left, separate.left);
  EXPECT_EQ(bySample.right, separate.right);
  EXPECT_NE(bySample.left, in.left);  // the filter did act
}

TEST(SmootherPipeline, ExtraChannelsPassAndMonoUsesTheChannelItself) {
  const std::size_t n = 3000;
  const Stereo in = BusySignal(n, 13);
  const SmootherSettings s = OneNodeSettings(1000.0f, 1.0f);

  // Three channels, the third separate: copied. In place: untouched.
  std::vector<double> l = in.left, r = in.right, third(n, 0.0), thirdIn = in.left;
  auto engine = MakeEngine(s);
  const double* ins[3] = {l.data(), r.data(), thirdIn.data()};
  double* outs[3] = {l.data(), r.data(), third.data()};
  engine->Process(ins, outs, 3, static_cast<int>(n));
  EXPECT_EQ(third, in.left);

  Stereo stereo = in;
  auto ref = MakeEngine(s);
  RunStereo(*ref, stereo.left, stereo.right, 256);
  EXPECT_EQ(l, stereo.left);
  EXPECT_EQ(r, stereo.right);

  // Mono: the analysis hears the channel itself, so it equals a stereo run of
  // two identical channels.
  std::vector<double> mono = in.left;
  auto m = MakeEngine(s);
  double* monoCh[1] = {mono.data()};
  m->Process(monoCh, monoCh, 1, static_cast<int>(n));
  Stereo twin{in.left, in.left};
  auto t = MakeEngine(s);
  RunStereo(*t, twin.left, twin.right, 256);
  EXPECT_EQ(mono, twin.left);

  // No channels or no frames: nothing is read or written.
  std::vector<double> untouched(16, 0.5);
  double* u[1] = {untouched.data()};
  engine->Process(u, u, 0, 16);
  engine->Process(u, u, -3, 16);
  engine->Process(u, u, 1, 0);
  EXPECT_EQ(untouched, std::vector<double>(16, 0.5));
}

TEST(SmootherPipeline, QuietInputKeepsTheIdentity) {
  // Default settings have depth 0: nothing is ever cut, whatever the input.
  auto engine = MakeEngine(SmootherSettings{});
  Stereo in = BusySignal(20000, 14);
  Stereo out = in;
  RunStereo(*engine, out.left, out.right, 256);
  EXPECT_TRUE(engine->IsKernelIdentity());
  for (std::size_t i = 0; i < in.left.size(); ++i) {
    ASSERT_EQ(out.left[i], static_cast<double>(static_cast<float>(in.left[i]))) << i;
  }

  // Full depth with the neutral thresholds, on digital silence: still the identity.
  SmootherSettings neutral;
  neutral.depth = 1.0f;
  auto silent = MakeEngine(neutral);
  std::vector<double> zl(10000, 0.0), zr(10000, 0.0);
  RunStereo(*silent, zl, zr, 256);
  EXPECT_TRUE(silent->IsKernelIdentity());
  EXPECT_EQ(silent->GetLevel(), 0.0f);
  EXPECT_EQ(zl, std::vector<double>(10000, 0.0));
}

TEST(SmootherPipeline, DepthZeroReleasesBackToTheIdentity) {
  auto engine = MakeEngine(OneNodeSettings(1000.0f, 1.0f));
  Stereo in = BusySignal(48000, 15);
  RunStereo(*engine, in.left, in.right, 256);
  ASSERT_FALSE(engine->IsKernelIdentity());
  engine->ApplySettings(OneNodeSettings(1000.0f, 0.0f));
  Stereo more = BusySignal(96000, 16);
  RunStereo(*engine, more.left, more.right, 256);
  EXPECT_TRUE(engine->IsKernelIdentity());
  EXPECT_LT(engine->GetLevel(), 0.01f);
}

TEST(SmootherPipeline, NonFiniteInputNeverGivesANonFiniteKernelAndRecovers) {
  auto engine = MakeEngine(OneNodeSettings(1000.0f, 1.0f));
  Stereo in = BusySignal(40000, 17);
  for (std::size_t i = 10000; i < 10040; ++i) {
    in.left[i] = std::numeric_limits<double>::quiet_NaN();
  }
  in.right[10020] = std::numeric_limits<double>::infinity();
  in.right[10021] = -std::numeric_limits<double>::infinity();
  for (std::size_t pos = 0; pos < in.left.size(); pos += 64) {
    double* ch[2] = {in.left.data() + pos, in.right.data() + pos};
    engine->Process(ch, ch, 2, 64);
    for (std::size_t m = 0; m < 512; ++m) {
      ASSERT_TRUE(std::isfinite(engine->GetKernel()[m])) << pos;
    }
    if (pos > 10040 + 512) {
      // Once the bad samples have left the filter's history, the output is finite.
      for (std::size_t i = pos; i < pos + 64; ++i) {
        ASSERT_TRUE(std::isfinite(in.left[i]) && std::isfinite(in.right[i])) << i;
      }
    }
  }
  // Once the bad samples have left the analysis window, the engine cuts again.
  EXPECT_FALSE(engine->IsKernelIdentity());
  EXPECT_GT(engine->GetLevel(), 1.0f);
}

// A run's outputs are made several at a time: on every instruction set they equal the outputs
// made one sample at a time, also where a non-finite value in the history makes the filter's
// output non-finite and the input sample takes its place.
TEST(SmootherPipeline, RunOutputsMatchSampleBySampleOnEveryInstructionSet) {
  constexpr std::size_t kBurst = 3000;
  Stereo in = BusySignal(6000, 19);
  for (std::size_t i = kBurst; i < kBurst + 5; ++i) {
    in.left[i] = std::numeric_limits<double>::quiet_NaN();
  }
  in.right[kBurst + 70] = std::numeric_limits<double>::infinity();
  for (const SimdLevel level : {SimdLevel::kBaseline, SimdLevel::kAvx, SimdLevel::kAvx2, SimdLevel::kAvx512}) {
    if (ForceSimdLevel(level) != level) continue;
    SCOPED_TRACE(static_cast<int>(level));
    Stereo bySample = in;
    auto a = MakeEngine(OneNodeSettings(1000.0f, 1.0f));
    RunStereo(*a, bySample.left, bySample.right, 1);
    Stereo byChunk = in;
    auto b = MakeEngine(OneNodeSettings(1000.0f, 1.0f));
    RunStereo(*b, byChunk.left, byChunk.right, 256);
    EXPECT_EQ(std::memcmp(bySample.left.data(), byChunk.left.data(), in.left.size() * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(bySample.right.data(), byChunk.right.data(), in.right.size() * sizeof(double)), 0);
    // While the burst is in the history, the finite input samples pass as they are.
    for (std::size_t i = kBurst + 5; i < kBurst + 511; ++i) {
      ASSERT_EQ(byChunk.left[i], static_cast<double>(static_cast<float>(in.left[i]))) << i;
    }
    EXPECT_NE(byChunk.left[kBurst - 1], static_cast<double>(static_cast<float>(in.left[kBurst - 1])));
  }
  ForceSimdLevel(SupportedSimdLevel());
}

TEST(SmootherPipeline, ResetRestartsTheTimeline) {
  auto engine = MakeEngine(OneNodeSettings(1000.0f, 1.0f));
  Stereo warm = BusySignal(5000, 18);
  RunStereo(*engine, warm.left, warm.right, 256);
  ASSERT_FALSE(engine->IsKernelIdentity());
  engine->Reset();
  EXPECT_TRUE(engine->IsKernelIdentity());
  Stereo in = BusySignal(224, 19);
  Stereo out = in;
  RunStereo(*engine, out.left, out.right, 100);
  for (std::size_t i = 0; i < 224; ++i) {
    ASSERT_EQ(out.left[i], static_cast<double>(static_cast<float>(in.left[i]))) << i;
  }
}

// Over designed kernels, then a release to the identity (depth 0 from the
// middle on), every output is exactly the crossfade of the two kernels that the
// engine holds, the weight following the hop timeline.
TEST(SmootherPipeline, ExactCrossfadesIntoAndOutOfTheIdentity) {
  auto engine = MakeEngine(OneNodeSettings(1000.0f, 1.0f));
  const std::size_t n = 40000;
  const std::size_t release = 8000;
  Stereo in = BusySignal(n, 31);
  const std::vector<float> histL = AsFloat(in.left);
  const std::vector<float> histR = AsFloat(in.right);
  bool sawDesigned = false, sawReturn = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (i == release) {
      SmootherSettings off = OneNodeSettings(1000.0f, 0.0f);
      off.releaseMs = 5.0f;  // a quick release, to see the return within the test
      engine->ApplySettings(off);
    }
    double l = in.left[i];
    double r = in.right[i];
    double* ch[2] = {&l, &r};
    engine->Process(ch, ch, 2, 1);
    const bool identity = engine->IsKernelIdentity();
    const bool prevIdentity = engine->IsPreviousKernelIdentity();
    sawDesigned = sawDesigned || !identity;
    sawReturn = sawReturn || (i > release && identity && !prevIdentity);
    const float t =
        i >= kFirstInstall ? static_cast<float>((i - kFirstInstall) % 128) * (1.0f / 128.0f) : 1.0f;
    for (int c = 0; c < 2; ++c) {
      const std::vector<float>& h = c == 0 ? histL : histR;
      const float y = identity ? h[i] : Dot(h, i, engine->GetKernel());
      const float y0 = prevIdentity ? h[i] : Dot(h, i, engine->GetPreviousKernel());
      const float expected = i >= kFirstInstall ? (y - y0) * t + y0 : y;
      ASSERT_EQ(static_cast<float>(c == 0 ? l : r), expected) << "sample " << i << " ch " << c;
    }
  }
  EXPECT_TRUE(sawDesigned);
  EXPECT_TRUE(sawReturn);
  EXPECT_TRUE(engine->IsKernelIdentity());
}
