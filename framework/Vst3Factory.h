#pragma once
// The VST3 plug-in factory: the factory information and the registered classes, with their
// create functions. Hosts call it on their main thread.

#include "framework/IPlugConfig.h"
#include "framework/ModuleInfo.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace iplug {

// Makes a new instance and returns it as FUnknown holding one reference, or null.
using Vst3CreateFunc = Steinberg::FUnknown* (*)(void* context);

struct Vst3ClassDefinition {
  Steinberg::TUID cid{};
  Steinberg::int32 cardinality = Steinberg::PClassInfo::kManyInstances;
  std::string category;
  std::string name;
  Steinberg::uint32 classFlags = 0;
  std::string subCategories;
  std::string vendor;
  std::string version;
  std::string sdkVersion;
  Vst3CreateFunc create = nullptr;
};

struct Vst3FactoryDefinition {
  std::string vendor;
  std::string url;
  std::string email;
  Steinberg::int32 flags = 0;
  std::vector<Vst3ClassDefinition> classes;
};

class Vst3Factory final : public Steinberg::IPluginFactory3 {
public:
  explicit Vst3Factory(const Vst3FactoryDefinition& definition);

  // IPluginFactory
  Steinberg::tresult PLUGIN_API getFactoryInfo(Steinberg::PFactoryInfo* info) override;
  Steinberg::int32 PLUGIN_API countClasses() override;
  Steinberg::tresult PLUGIN_API getClassInfo(Steinberg::int32 index, Steinberg::PClassInfo* info) override;
  Steinberg::tresult PLUGIN_API createInstance(Steinberg::FIDString cid, Steinberg::FIDString iid, void** obj) override;
  // IPluginFactory2
  Steinberg::tresult PLUGIN_API getClassInfo2(Steinberg::int32 index, Steinberg::PClassInfo2* info) override;
  // IPluginFactory3
  Steinberg::tresult PLUGIN_API getClassInfoUnicode(Steinberg::int32 index, Steinberg::PClassInfoW* info) override;
  Steinberg::tresult PLUGIN_API setHostContext(Steinberg::FUnknown* context) override;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override;
  Steinberg::uint32 PLUGIN_API release() override;

private:
  ~Vst3Factory();

  Steinberg::PFactoryInfo mFactoryInfo{};
  std::vector<Vst3ClassDefinition> mClasses;
  std::atomic<Steinberg::uint32> mRefCount{1};
};

// The module's one factory: made on the first call from the definition, later calls add a
// reference to the same object. After the host released the last reference, the next call
// makes it afresh. Null when it cannot be made (nothing is thrown).
Steinberg::IPluginFactory* GetOrMakeFactory(Vst3FactoryDefinition (*makeDefinition)());

// The create function for a plug-in class: constructs Plug under the process-wide creation lock
// and returns its audio-processor interface, or null when construction throws.
template <class Plug>
Steinberg::FUnknown* MakeVst3Instance(void* /*context*/) {
  std::lock_guard lock(CreationLock());
  try {
    auto plug = std::make_unique<Plug>(InstanceInfo{});
    return static_cast<Steinberg::Vst::IAudioProcessor*>(plug.release());
  } catch (...) {
    return nullptr;
  }
}

} // namespace iplug
