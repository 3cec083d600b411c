/*
 * Loads a module, finds its first audio effect class and creates a host context and one instance
 * of that class. Load stops at the first step that fails and returns null; the destructor then
 * cleans up the partly built object, so it has to accept members that were never set.
 */
#include "tools/host/HostedPlugin.h"

namespace elvarossine::host {

std::unique_ptr<HostedPlugin> HostedPlugin::Load(const std::string& bundlePath, HostContext::Options hostOptions,
                                                 std::string& error) {
  std::unique_ptr<HostedPlugin> hosted(new HostedPlugin());
  hosted->mModule = Module::Open(bundlePath, error);
  if (!hosted->mModule) return nullptr;
  if (!ReadFactoryDescription(hosted->mModule->Factory(), hosted->mFactory)) {
    error = "the factory gives no factory information";
    return nullptr;
  }
  bool found = false;
  for (std::size_t i = 0; i < hosted->mFactory.classes.size() && !found; ++i) {
    if (hosted->mFactory.classes[i].category == kAudioEffectCategory) {
      hosted->mClassIndex = i;
      found = true;
    }
  }
  if (!found) {
    error = "the module offers no class of category \"" + std::string(kAudioEffectCategory) + "\"";
    return nullptr;
  }
  // The context must exist before the instance, because CreateInstance passes it on.
  hosted->mHost = HostContext::Create(std::move(hostOptions));
  hosted->mInstance = hosted->CreateInstance(error);
  if (!hosted->mInstance) return nullptr;
  return hosted;
}

std::unique_ptr<PluginInstance> HostedPlugin::CreateInstance(std::string& error) const {
  return PluginInstance::Create(mModule->Factory(), EffectClass().cid,
                                static_cast<Steinberg::Vst::IHostApplication*>(mHost.Get()), error);
}

HostedPlugin::~HostedPlugin() {
  mInstance.reset();
  // Null when Load failed before creating the context. Clearing the handlers explicitly drops them
  // even if something else still holds a reference to the context.
  if (mHost) mHost->ReleaseHandlers();
  mHost.Reset();
  mModule.reset();
}

}  // namespace elvarossine::host
