// The limiter's output bits for fixed material and a fixed sequence of events: blocks of
// many sizes, glides of threshold and ceiling, restarts into another latency or mode, stage
// resets, silences, the stage switched off and on, the true-peak meter switched, samples
// that are not finite. The digests were taken from the plain frame-by-frame implementation;
// any faster path that changes an operation shows here as a different digest, on every
// instruction set that the loader can choose.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

#include "dsp/Limiter.h"
#include "dsp/SimdLevel.h"

namespace elvarossine::dsp {
namespace {

// 64-bit FNV-1a over the bytes of the values fed to it.
struct Digest
{
  std::uint64_t hash = 14695981039346656037ull;

  template <typename T>
  void Add(T value)
  {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof value);
    for (const unsigned char byte : bytes)
    {
      hash ^= byte;
      hash *= 1099511628211ull;
    }
  }
};

// Noise from a linear congruential generator under an envelope that swells, holds and falls
// (attacks, holds and releases of every detector), with a few isolated peaks: only IEEE
// operations, the same on every machine.
struct Material
{
  std::uint32_t seed;
  long frame = 0;

  double Next()
  {
    seed = seed * 1664525u + 1013904223u;
    const double white = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
    const long phase = frame % 9000;
    const double envelope = phase < 3000 ? 0.05 + 1.2 * static_cast<double>(phase) / 3000.0
                            : phase < 5000 ? 1.25
                                           : 1.25 * static_cast<double>(9000 - phase) / 4000.0;
    double x = envelope * white;
    if (frame % 1733 == 0)
      x = 2.5;
    ++frame;
    return x;
  }
};

struct DigestCase
{
  const char* name;
  double rate;
  int channels;
  LimiterSettings settings;
  std::uint64_t digest;
};

// Runs the fixed sequence of events; returns the digest of every output, dry and meter value.
std::uint64_t RunSequence(const DigestCase& c)
{
  auto limiter = std::make_unique<Limiter>();
  LimiterSettings settings = c.settings;
  limiter->ApplySettings(settings);
  limiter->SetSampleRate(c.rate);

  Material material[2] = {{11u + 0u}, {11u + 7919u}};
  constexpr int kBlocks[] = {256, 1, 37, 64, 100, 256, 13, 200, 63, 65, 128, 2};
  constexpr int kMaxBlock = 256;
  std::vector<double> io[2] = {std::vector<double>(kMaxBlock), std::vector<double>(kMaxBlock)};
  std::vector<double> dry[2] = {std::vector<double>(kMaxBlock), std::vector<double>(kMaxBlock)};
  double* ioPointers[2] = {io[0].data(), io[1].data()};
  double* dryPointers[2] = {dry[0].data(), dry[1].data()};
  Digest digest;
  bool stageOn = true;

  for (int b = 0; b < 420; ++b)
  {
    // The events, at fixed blocks.
    switch (b % 140)
    {
      case 20: settings.mThresholdDb -= 4.0f; break;                      // a glide down
      case 30: settings.mCeilingDb += 0.5f; break;                        // a ceiling glide
      case 45: limiter->SetMeterTruePeak(b % 280 == 45); break;          // the editor opens or closes
      case 50: settings.mHiQuality = !settings.mHiQuality; break;        // a latency change, or none
      case 70: limiter->RestartDelayLine(); limiter->SilenceForLatency(); break; // a pause in processing
      case 80: stageOn = false; break;
      case 90: stageOn = true; limiter->RestartDelayLine(); break;      // the stage switched on again
      case 100: settings.mTruePeak = !settings.mTruePeak; break;         // a mode change
      case 115: settings.mThresholdDb += 4.0f; settings.mCeilingDb -= 0.5f; break;
      case 125: limiter->RestartDelayLine(); break;                       // the output guard's restart
      default: break;
    }
    limiter->ApplySettings(settings);

    const int n = kBlocks[b % std::size(kBlocks)];
    for (int i = 0; i < n; ++i)
      for (int ch = 0; ch < 2; ++ch)
        io[ch][static_cast<std::size_t>(i)] = material[ch].Next();
    if (b % 37 == 5)
      io[0][0] = std::numeric_limits<double>::quiet_NaN();
    if (b % 53 == 9)
      io[c.channels - 1][static_cast<std::size_t>(n - 1)] = 1e300; // beyond the float range
    if (b % 61 == 17)
      io[0][static_cast<std::size_t>(n / 2)] = std::numeric_limits<double>::infinity();

    double* const* dryArg = b % 3 == 1 ? nullptr : dryPointers;
    if (stageOn)
      limiter->Process(ioPointers, ioPointers, c.channels, n, dryArg);
    else
      limiter->ProcessDelayOnly(ioPointers, ioPointers, c.channels, n, dryArg);

    for (int ch = 0; ch < c.channels; ++ch)
      for (int i = 0; i < n; ++i)
      {
        digest.Add(io[ch][static_cast<std::size_t>(i)]);
        if (dryArg != nullptr)
          digest.Add(dry[ch][static_cast<std::size_t>(i)]);
      }
    float gainReductionDb = 0.0f, outputPeak = 0.0f;
    limiter->TakeMeterValues(gainReductionDb, outputPeak);
    digest.Add(gainReductionDb);
    digest.Add(outputPeak);
    digest.Add(limiter->GetRamp());
  }
  return digest.hash;
}

const DigestCase kCases[] = {
    {"true peak and hi-quality, stereo", 48000.0, 2, {-12.0f, -1.0f, true, true}, 0xcc09b789f9b93ae6ull},
    {"true peak and hi-quality, mono", 48000.0, 1, {-12.0f, -1.0f, true, true}, 0xc45a0c9e819d3170ull},
    {"true peak, stereo at 44.1 kHz", 44100.0, 2, {-9.0f, -0.3f, false, true}, 0x1b90f5c3e64e478ull},
    {"true peak, stereo at 96 kHz", 96000.0, 2, {-15.0f, -2.0f, false, true}, 0x15b80a025d2c50dcull},
    {"true peak and hi-quality, stereo at 8 kHz", 8000.0, 2, {-12.0f, -1.0f, true, true}, 0xec4d5229288f5f35ull},
    {"true peak, stereo at 640 kHz", 640000.0, 2, {-12.0f, -1.0f, false, true}, 0xe793697098be6722ull},
    {"true peak, stereo at 4 MHz (the longest window)", 4000000.0, 2, {-12.0f, -1.0f, false, true}, 0x84c125d1c0578e54ull},
    {"hi-quality, stereo", 48000.0, 2, {-12.0f, -1.0f, true, false}, 0x50e224da6fc5705full},
    {"without look-ahead, stereo", 48000.0, 2, {-12.0f, -1.0f, false, false}, 0xf71979d35ddd0ecdull},
    {"without look-ahead, mono", 48000.0, 1, {-6.0f, -0.1f, false, false}, 0x68cf5c0fcdd087eaull},
};

struct ForcedSimdLevel
{
  explicit ForcedSimdLevel(SimdLevel level) : active(ForceSimdLevel(level)) {}
  ~ForcedSimdLevel() { ForceSimdLevel(SupportedSimdLevel()); }
  const SimdLevel active;
};

TEST(LimiterDigestTest, EventSequenceGivesTheRecordedBitsOnEveryInstructionSet)
{
  const SimdLevel levels[] = {SimdLevel::kBaseline, SimdLevel::kAvx, SimdLevel::kAvx2, SimdLevel::kAvx512};
  for (const SimdLevel level : levels)
  {
    const ForcedSimdLevel forced(level);
    if (forced.active != level)
    {
      std::printf("instruction set level %d not offered by this build or processor: not checked\n",
                  static_cast<int>(level));
      continue;
    }
    for (const DigestCase& c : kCases)
    {
      const std::uint64_t digest = RunSequence(c);
      EXPECT_EQ(digest, c.digest) << c.name << " at instruction set level " << static_cast<int>(level) << ": 0x"
                                  << std::hex << digest;
    }
  }
}

} // namespace
} // namespace elvarossine::dsp
