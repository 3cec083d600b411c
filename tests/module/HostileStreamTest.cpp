// State streams that misbehave, as a buggy host might hand them over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tests/module/ModuleTestSupport.h"
#include "tools/host/InterfaceIds.h"
#include "tools/host/MemoryStream.h"

namespace elvtest {
namespace {

using elvarossine::host::MemoryStream;
using elvarossine::host::Vst3Ptr;

// The read faults come into play in setState and the two write faults in getState; the test picks
// the call by the value. A new value also needs a name in PrintTo and an entry in the suite's
// value list.
enum class Fault { kClaimsTooMuch, kNegativeCount, kReadFails, kWriteFails, kWritesShort, kStopsHalfway };

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Fault.
// The names are indexed by enum value and must keep the enum's order.
void PrintTo(Fault f, std::ostream* os) {
  static const char* const kNames[] = {"claims too much", "negative count", "read fails",
                                       "write fails", "writes short", "stops halfway"};
  *os << kNames[static_cast<int>(f)];
}

// Serves the bytes of a real state, but lies or fails in one way.
class FaultyStream final : public Steinberg::IBStream {
 public:
  FaultyStream(Fault fault, std::vector<std::uint8_t> bytes) : mFault(fault), mBytes(std::move(bytes)) {}

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override {
    *obj = nullptr;
    // The stream hands itself out without counting, because its reference count is fixed.
    if (elvarossine::host::SameIid(iid, Steinberg::FUnknown_iid) ||
        elvarossine::host::SameIid(iid, Steinberg::IBStream_iid)) {
      *obj = this;
      return Steinberg::kResultOk;
    }
    return Steinberg::kNoInterface;
  }
  // Constant counts: the stream lives on the test's stack and is never deleted through release, so
  // it must outlive every call that is given it.
  Steinberg::uint32 PLUGIN_API addRef() override { return 2; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

  Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 n, Steinberg::int32* got) override {
    if (mFault == Fault::kReadFails) return Steinberg::kInternalError;
    // The bytes not yet read; a request beyond them is cut to this, and a negative one to 0.
    const auto left = static_cast<Steinberg::int32>(mBytes.size() - std::min(mBytes.size(), mPos));
    Steinberg::int32 count = std::clamp(n, 0, left);
    // Half of the bytes are served, then each read succeeds with 0. With 100 bytes, a read of 20
    // at position 40 yields 10 and the next one 0.
    if (mFault == Fault::kStopsHalfway)
      count = std::min(count, static_cast<Steinberg::int32>(mBytes.size() / 2 - std::min(mBytes.size() / 2, mPos)));
    if (count > 0) std::memcpy(buffer, mBytes.data() + mPos, static_cast<std::size_t>(count));
    mPos += static_cast<std::size_t>(count);
    if (got) {
      *got = count;
      // Just the reported count is false: the copy and the position follow the true count, so a
      // request for 4 bytes reports 1004.
      if (mFault == Fault::kClaimsTooMuch) *got = n + 1000;
      if (mFault == Fault::kNegativeCount) *got = -8;
    }
    return Steinberg::kResultOk;
  }
  // The data is dropped in every case, as the test judges only the result of getState. A short
  // write still returns kResultOk, so the count is the sole sign of it: 8 bytes asked, 4 reported.
  Steinberg::tresult PLUGIN_API write(void*, Steinberg::int32 n, Steinberg::int32* written) override {
    if (mFault == Fault::kWriteFails) return Steinberg::kInternalError;
    if (written) *written = mFault == Fault::kWritesShort ? n / 2 : n;
    return Steinberg::kResultOk;
  }
  Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override {
    const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? static_cast<Steinberg::int64>(mPos)
                                                                   : static_cast<Steinberg::int64>(mBytes.size());
    // Clamping keeps the position within 0 and the size, which read relies on when it forms its
    // source pointer.
    mPos = static_cast<std::size_t>(std::clamp<Steinberg::int64>(base + pos, 0, static_cast<Steinberg::int64>(mBytes.size())));
    if (result) *result = static_cast<Steinberg::int64>(mPos);
    return Steinberg::kResultOk;
  }
  Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override {
    if (pos) *pos = static_cast<Steinberg::int64>(mPos);
    return Steinberg::kResultOk;
  }

 private:
  Fault mFault;
  std::vector<std::uint8_t> mBytes;
  std::size_t mPos = 0;
};

class HostileStream : public ::testing::TestWithParam<Fault> {};

TEST_P(HostileStream, IsSurvivedAndNotTakenForAState) {
  PluginSession original;
  Channels input = TestMusic(2, 512, 0.5), output;
  // The changes go through a block before the state is asked for, so the bytes come from a session
  // that has already processed with them.
  ASSERT_EQ(original.ProcessBlock(input, 0, 512, output, {{kLimiterCeiling, -9}, {kWidth, 33}}), Steinberg::kResultOk);
  Vst3Ptr<MemoryStream> saved;
  ASSERT_EQ(original.Instance().GetState(saved), Steinberg::kResultOk);

  PluginSession target;
  FaultyStream stream(GetParam(), saved->Bytes());
  const bool writing = GetParam() == Fault::kWriteFails || GetParam() == Fault::kWritesShort;
  if (writing) {
    EXPECT_NE(target.Instance().Component()->getState(&stream), Steinberg::kResultOk)
        << "a state that could not be written is no state";
  } else {
    const auto result = target.Instance().Component()->setState(&stream);
    // With this fault the bytes themselves are genuine, so a reader that ignores the excess count
    // may load them properly; either result is accepted.
    if (GetParam() != Fault::kClaimsTooMuch) {
      EXPECT_NE(result, Steinberg::kResultOk);
    }
  }
  // Whether the call was refused or not, the controller must still hold normalized values and the
  // running processor must still deliver finite samples, here over four blocks of 512.
  for (const auto& p : target.Instance().Parameters()) {
    const double v = target.Controller()->getParamNormalized(p.id);
    EXPECT_TRUE(v >= 0.0 && v <= 1.0) << p.title;
  }
  const auto rendered = target.Render(TestMusic(2, 2048, 0.5), 512);
  for (const auto& c : rendered)
    for (double x : c) ASSERT_TRUE(std::isfinite(x));
}

INSTANTIATE_TEST_SUITE_P(Faults, HostileStream,
                         ::testing::Values(Fault::kClaimsTooMuch, Fault::kNegativeCount, Fault::kReadFails,
                                           Fault::kWriteFails, Fault::kWritesShort, Fault::kStopsHalfway));

}  // namespace
}  // namespace elvtest
