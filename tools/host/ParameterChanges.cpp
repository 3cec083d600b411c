/*
 * Stores the parameter automation of one block as a list of queues, one per parameter, each
 * holding points sorted by sample offset. Adding a change finds or opens the queue for its id and
 * then places the point in it. Clearing only resets the count of used queues, so their objects and
 * point buffers serve the next block.
 */
#include "tools/host/ParameterChanges.h"

#include <algorithm>

#include "tools/host/InterfaceIds.h"

namespace elvarossine::host {

using Steinberg::int32;
using Steinberg::tresult;
using Steinberg::Vst::ParamID;
using Steinberg::Vst::ParamValue;

namespace {
constexpr std::size_t kPointsPerQueue = 64;
}

// Reserving up front lets the first capacity points go in without an allocation.
ParamValueQueue::ParamValueQueue(ParamID id, std::size_t capacity) : mId(id) { mPoints.reserve(capacity); }

Vst3Ptr<ParamValueQueue> ParamValueQueue::Create(ParamID id, std::size_t capacity) {
  return Vst3Ptr<ParamValueQueue>::Adopt(new ParamValueQueue(id, capacity));
}

tresult PLUGIN_API ParamValueQueue::queryInterface(const Steinberg::TUID iid, void** obj) {
  if (!obj) return Steinberg::kInvalidArgument;
  *obj = nullptr;
  if (!SameIid(iid, Steinberg::FUnknown_iid) && !SameIid(iid, Steinberg::Vst::IParamValueQueue_iid))
    return Steinberg::kNoInterface;
  *obj = static_cast<Steinberg::Vst::IParamValueQueue*>(this);
  addRef();
  return Steinberg::kResultOk;
}

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
  if (index < 0 || index >= getPointCount()) return Steinberg::kInvalidArgument;
  sampleOffset = mPoints[static_cast<std::size_t>(index)].first;
  value = mPoints[static_cast<std::size_t>(index)].second;
  return Steinberg::kResultOk;
}

tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
  // Finds the first point not before the offset, which keeps the list sorted. With points at 0 and
  // 64, adding 32 inserts at index 1 and moves 64 to index 2; adding 32 again only replaces the
  // value. Indices handed out earlier can therefore shift.
  auto at = std::lower_bound(mPoints.begin(), mPoints.end(), sampleOffset,
                             [](const auto& point, int32 offset) { return point.first < offset; });
  if (at != mPoints.end() && at->first == sampleOffset) {
    at->second = value;
  } else {
    at = mPoints.insert(at, {sampleOffset, value});
  }
  index = static_cast<int32>(at - mPoints.begin());
  return Steinberg::kResultOk;
}

Vst3Ptr<ParameterChanges> ParameterChanges::Create() {
  return Vst3Ptr<ParameterChanges>::Adopt(new ParameterChanges());
}

tresult PLUGIN_API ParameterChanges::queryInterface(const Steinberg::TUID iid, void** obj) {
  if (!obj) return Steinberg::kInvalidArgument;
  *obj = nullptr;
  if (!SameIid(iid, Steinberg::FUnknown_iid) && !SameIid(iid, Steinberg::Vst::IParameterChanges_iid))
    return Steinberg::kNoInterface;
  *obj = static_cast<Steinberg::Vst::IParameterChanges*>(this);
  addRef();
  return Steinberg::kResultOk;
}

Steinberg::Vst::IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index) {
  // Bounded by mUsed, not by the vector's size, since queues beyond it are leftovers from earlier
  // blocks.
  if (index < 0 || static_cast<std::size_t>(index) >= mUsed) return nullptr;
  return mQueues[static_cast<std::size_t>(index)].Get();
}

// The returned pointer is borrowed, with no reference added for the caller. After Clear the same
// queue may be reused for another parameter, so it should not be kept across blocks.
Steinberg::Vst::IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const ParamID& id, int32& index) {
  for (std::size_t i = 0; i < mUsed; ++i) {
    if (mQueues[i]->getParameterId() == id) {
      index = static_cast<int32>(i);
      return mQueues[i].Get();
    }
  }
  // If 3 queues were used before Clear, the next 2 new ids take over slots 0 and 1, and slot 2
  // stays hidden. A new queue is created only when no spare is left.
  if (mUsed == mQueues.size()) {
    mQueues.push_back(ParamValueQueue::Create(id, kPointsPerQueue));
  } else {
    mQueues[mUsed]->Reuse(id);
  }
  index = static_cast<int32>(mUsed);
  return mQueues[mUsed++].Get();
}

void ParameterChanges::Add(ParamID id, ParamValue normalized, int32 sampleOffset) {
  int32 index = 0;
  if (auto* queue = addParameterData(id, index)) queue->addPoint(sampleOffset, normalized, index);
}

}  // namespace elvarossine::host
