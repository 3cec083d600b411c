#pragma once

#include <memory>
#include <string>

#include "tools/host/FactoryInfo.h"
#include "tools/host/HostContext.h"
#include "tools/host/Module.h"
#include "tools/host/PluginInstance.h"

namespace elvarossine::host {

// A module, a host context and one plug-in instance of the module's first audio effect class,
// torn down in the order that keeps the module's code loaded while anything of it is alive:
// the instance, then the timers and handlers it left with the host, then the module.
class HostedPlugin {
 public:
  static std::unique_ptr<HostedPlugin> Load(const std::string& bundlePath, HostContext::Options hostOptions,
                                            std::string& error);
  ~HostedPlugin();
  HostedPlugin(const HostedPlugin&) = delete;
  HostedPlugin& operator=(const HostedPlugin&) = delete;

  Module& GetModule() const { return *mModule; }
  HostContext& Host() const { return *mHost.Get(); }
  PluginInstance& Instance() const { return *mInstance; }
  const FactoryDescription& Factory() const { return mFactory; }
  const ClassDescription& EffectClass() const { return mFactory.classes[mClassIndex]; }

  // A further instance of the same class on the same host context; it must be destroyed before this object.
  std::unique_ptr<PluginInstance> CreateInstance(std::string& error) const;
  // Destroys the instance now (for example to observe what terminate leaves behind).
  void DestroyInstance() { mInstance.reset(); }

 private:
  HostedPlugin() = default;

  std::unique_ptr<Module> mModule;
  Vst3Ptr<HostContext> mHost;
  FactoryDescription mFactory;
  std::size_t mClassIndex = 0;
  std::unique_ptr<PluginInstance> mInstance;
};

}  // namespace elvarossine::host
