#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "pluginterfaces/vst/ivstattributes.h"
#include "tools/host/RefCount.h"
#include "tools/host/Vst3Ptr.h"

namespace elvarossine::host {

// A host's attribute list: named integers, floats, UTF-16 strings and byte blocks
// (for example the channel context a host hands to IInfoListener).
class AttributeList final : public Steinberg::Vst::IAttributeList {
 public:
  static Vst3Ptr<AttributeList> Create();

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  ELV_HOST_REFCOUNT_METHODS

  Steinberg::tresult PLUGIN_API setInt(AttrID id, Steinberg::int64 value) override;
  Steinberg::tresult PLUGIN_API getInt(AttrID id, Steinberg::int64& value) override;
  Steinberg::tresult PLUGIN_API setFloat(AttrID id, double value) override;
  Steinberg::tresult PLUGIN_API getFloat(AttrID id, double& value) override;
  Steinberg::tresult PLUGIN_API setString(AttrID id, const Steinberg::Vst::TChar* string) override;
  Steinberg::tresult PLUGIN_API getString(AttrID id, Steinberg::Vst::TChar* string, Steinberg::uint32 sizeInBytes) override;
  Steinberg::tresult PLUGIN_API setBinary(AttrID id, const void* data, Steinberg::uint32 sizeInBytes) override;
  Steinberg::tresult PLUGIN_API getBinary(AttrID id, const void*& data, Steinberg::uint32& sizeInBytes) override;

  // A UTF-8 text stored as the UTF-16 string the plug-in reads.
  void SetText(const char* id, const std::string& utf8);

 private:
  AttributeList() = default;
  ~AttributeList() = default;

  using Value = std::variant<Steinberg::int64, double, std::u16string, std::vector<std::uint8_t>>;
  RefCount mRefs;
  std::map<std::string, Value> mValues;
};

}  // namespace elvarossine::host
