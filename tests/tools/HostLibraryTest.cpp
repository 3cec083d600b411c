// The host library's own objects: stream, parameter changes, run loop, strings.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tools/host/AttributeList.h"
#include "tools/host/HostContext.h"
#include "tools/host/InterfaceIds.h"
#include "tools/host/MemoryStream.h"
#include "tools/host/ParameterChanges.h"
#include "tools/host/Utf16.h"

namespace {

using namespace elvarossine::host;
using Steinberg::kResultOk;

TEST(MemoryStream, ReadsWhatWasWrittenAndStopsAtTheEnd) {
  auto s = MemoryStream::Create();
  char data[] = "abcdef";
  Steinberg::int32 n = 0;
  ASSERT_EQ(s->write(data, 6, &n), kResultOk);
  EXPECT_EQ(n, 6);
  Steinberg::int64 pos = -1;
  ASSERT_EQ(s->seek(2, Steinberg::IBStream::kIBSeekSet, &pos), kResultOk);
  EXPECT_EQ(pos, 2);
  // The zero fill supplies the terminator EXPECT_STREQ needs, because the read below stores only
  // the four bytes left after position 2.
  char out[8] = {};
  ASSERT_EQ(s->read(out, 8, &n), kResultOk);
  EXPECT_EQ(n, 4);
  EXPECT_STREQ(out, "cdef");
  // At the end a read still succeeds and reports zero bytes, so the end shows in the count, not in
  // the result code.
  ASSERT_EQ(s->read(out, 8, &n), kResultOk);
  EXPECT_EQ(n, 0);
  // Three calls are refused: a target before the start, a seek mode that is not set, current or
  // end, and a null buffer with bytes requested.
  EXPECT_NE(s->seek(-1, Steinberg::IBStream::kIBSeekSet, nullptr), kResultOk);
  EXPECT_NE(s->seek(0, 9, nullptr), kResultOk);
  EXPECT_NE(s->read(nullptr, 4, &n), kResultOk);
  ASSERT_EQ(s->seek(-2, Steinberg::IBStream::kIBSeekEnd, &pos), kResultOk);
  EXPECT_EQ(pos, 4);
  // Writing past the end grows the stream; the size interface sees it.
  ASSERT_EQ(s->seek(10, Steinberg::IBStream::kIBSeekSet, nullptr), kResultOk);
  // One byte written at position 10 makes the size 10 + 1 = 11, although only six bytes were there
  // before.
  ASSERT_EQ(s->write(data, 1, &n), kResultOk);
  Steinberg::int64 size = 0;
  auto sizeable = QueryInterface<Steinberg::ISizeableStream>(static_cast<Steinberg::IBStream*>(s.Get()));
  ASSERT_TRUE(sizeable);
  ASSERT_EQ(sizeable->getStreamSize(size), kResultOk);
  EXPECT_EQ(size, 11);
}

// Queues stand in the order their parameters were first added, so 7 has index 0 although 3 has the
// lower id. The three changes to 7 come in at offsets 100, 10 and 100 and end as two points, (10,
// 0.2) and (100, 0.9).
TEST(ParameterChanges, OneQueuePerParameterWithPointsInOffsetOrder) {
  auto changes = ParameterChanges::Create();
  changes->Add(7, 0.5, 100);
  changes->Add(3, 0.1, 0);
  changes->Add(7, 0.2, 10);
  changes->Add(7, 0.9, 100);  // same offset: replaces
  ASSERT_EQ(changes->getParameterCount(), 2);
  auto* q = changes->getParameterData(0);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->getParameterId(), 7u);
  ASSERT_EQ(q->getPointCount(), 2);
  Steinberg::int32 offset = 0;
  double value = 0;
  ASSERT_EQ(q->getPoint(0, offset, value), kResultOk);
  EXPECT_EQ(offset, 10);
  EXPECT_EQ(value, 0.2);
  ASSERT_EQ(q->getPoint(1, offset, value), kResultOk);
  EXPECT_EQ(offset, 100);
  EXPECT_EQ(value, 0.9);
  EXPECT_NE(q->getPoint(2, offset, value), kResultOk);
  EXPECT_EQ(changes->getParameterData(2), nullptr);
  EXPECT_EQ(changes->getParameterData(-1), nullptr);

  changes->Clear();
  EXPECT_EQ(changes->getParameterCount(), 0);
  // Index 0 held the two-point queue of parameter 7 before Clear, so finding id 9 with a single
  // point there shows that neither the old id nor the old points carry over.
  changes->Add(9, 1.0);
  ASSERT_EQ(changes->getParameterCount(), 1);
  EXPECT_EQ(changes->getParameterData(0)->getParameterId(), 9u);
  EXPECT_EQ(changes->getParameterData(0)->getPointCount(), 1);
}

// A timer handler that lives on the test's stack, so release only counts down and never deletes.
// The count starts at 1 for the test's own reference, which lets a test read how many more the run
// loop holds.
class CountingTimer final : public Steinberg::Linux::ITimerHandler {
 public:
  std::function<void()> onFire;
  int fired = 0;
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override {
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  Steinberg::uint32 PLUGIN_API addRef() override { return ++refs; }
  Steinberg::uint32 PLUGIN_API release() override { return --refs; }
  void PLUGIN_API onTimer() override {
    ++fired;
    if (onFire) onFire();
  }
  int refs = 1;
};

TEST(HostContext, TimersFireWhenTheClockPassesThem) {
  auto host = HostContext::Create();
  CountingTimer fast, slow;
  ASSERT_EQ(host->registerTimer(&fast, 20), kResultOk);
  ASSERT_EQ(host->registerTimer(&slow, 50), kResultOk);
  EXPECT_NE(host->registerTimer(&slow, 0), kResultOk);
  EXPECT_EQ(host->AdvanceMs(19), 0);
  // The clock adds up: 19 + 1 = 20 reaches fast's interval exactly, and AdvanceMs returns the
  // number of callbacks it made.
  EXPECT_EQ(host->AdvanceMs(1), 1);
  EXPECT_EQ(host->AdvanceMs(80), 4 + 2);  // fast at 40, 60, 80, 100; slow at 50, 100
  EXPECT_EQ(fast.fired, 5);
  EXPECT_EQ(slow.fired, 2);
  EXPECT_EQ(fast.refs, 2) << "the run loop holds one reference while registered";
  EXPECT_EQ(host->unregisterTimer(&fast), kResultOk);
  EXPECT_EQ(fast.refs, 1);
  EXPECT_NE(host->unregisterTimer(&fast), kResultOk);
  // A handler may unregister itself from its callback.
  slow.onFire = [&] { host->unregisterTimer(&slow); };
  // The clock goes from 100 to 600. slow fires at 150 and removes itself, so the nine later times
  // up to 600 bring no call.
  EXPECT_EQ(host->AdvanceMs(500), 1);
  EXPECT_EQ(host->TimerCount(), 0u);
}

TEST(HostContext, RunLoopOnlyWhenOffered) {
  auto with = HostContext::Create();
  auto without = HostContext::Create({.name = "x", .offerRunLoop = false});
  auto* a = static_cast<Steinberg::Vst::IHostApplication*>(with.Get());
  auto* b = static_cast<Steinberg::Vst::IHostApplication*>(without.Get());
  EXPECT_TRUE(QueryInterface<Steinberg::Linux::IRunLoop>(a));
  EXPECT_FALSE(QueryInterface<Steinberg::Linux::IRunLoop>(b));
  EXPECT_TRUE(QueryInterface<Steinberg::Vst::IHostApplication>(b));
  Steinberg::Vst::String128 name{};
  ASSERT_EQ(b->getName(name), kResultOk);
  EXPECT_EQ(Utf16ToUtf8(name, 128), "x");
}

TEST(HostContext, MakesAttributeListsOnRequest) {
  auto host = HostContext::Create();
  void* obj = nullptr;
  Steinberg::TUID cid, iid;
  std::memcpy(cid, Steinberg::Vst::IAttributeList_iid, 16);
  std::memcpy(iid, Steinberg::Vst::IAttributeList_iid, 16);
  ASSERT_EQ(host->createInstance(cid, iid, &obj), kResultOk);
  auto list = Vst3Ptr<Steinberg::Vst::IAttributeList>::Adopt(static_cast<Steinberg::Vst::IAttributeList*>(obj));
  Steinberg::int64 v = 0;
  EXPECT_EQ(list->setInt("x", 5), kResultOk);
  EXPECT_EQ(list->getInt("x", v), kResultOk);
  EXPECT_EQ(v, 5);
  double f = 0;
  EXPECT_NE(list->getFloat("x", f), kResultOk) << "a value keeps its type";
  std::memcpy(cid, Steinberg::Vst::IMessage_iid, 16);
  std::memcpy(iid, Steinberg::Vst::IMessage_iid, 16);
  // obj still holds the list's address from the first call, so the null check shows that a refused
  // request clears it.
  EXPECT_EQ(host->createInstance(cid, iid, &obj), Steinberg::kNoInterface);
  EXPECT_EQ(obj, nullptr);
}

TEST(Utf16, RoundTripsAndCutsSafely) {
  const std::string text = "Grüße – 𝄞 ok";
  Steinberg::char16 buffer[32];
  ASSERT_TRUE(Utf8ToUtf16(text, buffer, 32));
  EXPECT_EQ(Utf16ToUtf8(buffer, 32), text);
  Steinberg::char16 small[4];
  // One of the four units goes to the terminator, which leaves room for three: the text is cut to
  // "Grü" and the result is false.
  EXPECT_FALSE(Utf8ToUtf16(text, small, 4));
  EXPECT_EQ(Utf16ToUtf8(small, 4), "Grü");
  // A surrogate pair never gets cut in half.
  Steinberg::char16 pair[3];
  // The letter, the pair and the terminator need 1 + 2 + 1 = 4 units. Three would hold only half
  // of the pair, so it is dropped whole.
  EXPECT_FALSE(Utf8ToUtf16("a𝄞", pair, 3));
  EXPECT_EQ(Utf16ToUtf8(pair, 3), "a");
}

// The host decodes strings with the plug-in's own decoder: an overlong slash or a lone surrogate
// reaches the plug-in as U+FFFD, never as "/" or as an unpaired UTF-16 unit.
TEST(Utf16, MalformedUtf8BecomesTheReplacementCharacter) {
  Steinberg::char16 buffer[8];
  ASSERT_TRUE(Utf8ToUtf16("a\xC0\xAF", buffer, 8));
  EXPECT_EQ(buffer[0], u'a');
  EXPECT_EQ(buffer[1], 0xFFFD);
  EXPECT_EQ(buffer[2], 0);
  ASSERT_TRUE(Utf8ToUtf16("\xED\xA0\x80", buffer, 8));
  EXPECT_EQ(buffer[0], 0xFFFD);
  EXPECT_EQ(buffer[1], 0);
}

}  // namespace
