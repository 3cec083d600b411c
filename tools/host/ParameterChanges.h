#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "tools/host/RefCount.h"
#include "tools/host/Vst3Ptr.h"

namespace elvarossine::host {

// The points of one parameter within one block, ordered by sample offset.
class ParamValueQueue final : public Steinberg::Vst::IParamValueQueue {
 public:
  static Vst3Ptr<ParamValueQueue> Create(Steinberg::Vst::ParamID id, std::size_t capacity);

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  ELV_HOST_REFCOUNT_METHODS

  Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return mId; }
  Steinberg::int32 PLUGIN_API getPointCount() override { return static_cast<Steinberg::int32>(mPoints.size()); }
  Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                         Steinberg::Vst::ParamValue& value) override;
  Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                         Steinberg::int32& index) override;

  void Reuse(Steinberg::Vst::ParamID id) {
    mId = id;
    mPoints.clear();
  }

 private:
  ParamValueQueue(Steinberg::Vst::ParamID id, std::size_t capacity);
  ~ParamValueQueue() = default;

  RefCount mRefs;
  Steinberg::Vst::ParamID mId;
  std::vector<std::pair<Steinberg::int32, Steinberg::Vst::ParamValue>> mPoints;
};

// The parameter changes of one block, either handed to the plug-in (input) or filled by it (output).
// Queues are kept between blocks so that a steady stream of changes does not allocate.
class ParameterChanges final : public Steinberg::Vst::IParameterChanges {
 public:
  static Vst3Ptr<ParameterChanges> Create();

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  ELV_HOST_REFCOUNT_METHODS

  Steinberg::int32 PLUGIN_API getParameterCount() override { return static_cast<Steinberg::int32>(mUsed); }
  Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
  Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                Steinberg::int32& index) override;

  // Host side: one point for a parameter in the coming block.
  void Add(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue normalized, Steinberg::int32 sampleOffset = 0);
  void Clear() { mUsed = 0; }
  bool Empty() const { return mUsed == 0; }

 private:
  ParameterChanges() = default;
  ~ParameterChanges() = default;

  RefCount mRefs;
  std::vector<Vst3Ptr<ParamValueQueue>> mQueues;
  std::size_t mUsed = 0;
};

}  // namespace elvarossine::host
