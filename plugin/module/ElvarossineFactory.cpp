// What the module's factory offers: the maker's information and the one plug-in class.

#include "framework/Vst3Factory.h"
#include "plugin/Elvarossine.h"
#include "plugin/ElvarossineConfig.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

namespace iplug {

Vst3FactoryDefinition MakeFactoryDefinition() {
  using namespace elvarossine::plugin;
  Vst3FactoryDefinition factory;
  factory.vendor = kMfrName;
  factory.url = "https://www.quistleden.com";
  factory.email = "";
  factory.flags = Steinberg::PFactoryInfo::kUnicode;

  Vst3ClassDefinition plug;
  // The four 32-bit words together form the class ID by which hosts find the plug-in again, so
  // changing one of them makes saved projects lose it.
  Steinberg::FUID(kClassIdWord1, kClassIdWord2, static_cast<Steinberg::uint32>(kMfrId),
                  static_cast<Steinberg::uint32>(kUniqueId))
      .toTUID(plug.cid);
  // Lets a host create as many instances as it wants.
  plug.cardinality = Steinberg::PClassInfo::kManyInstances;
  plug.category = kVstAudioEffectClass;
  plug.name = kPluginName;
  plug.classFlags = Steinberg::Vst::kSimpleModeSupported;
  // The bar separates the categories under which hosts may sort the plug-in.
  plug.subCategories = "Fx|Mastering";
  plug.vendor = "";
  plug.version = kVersionText;
  plug.sdkVersion = "VST 3.8.1";
  // Only the function's address is stored; filling in this definition creates no plug-in instance.
  plug.create = &MakeVst3Instance<Elvarossine>;
  factory.classes.push_back(plug);
  return factory;
}

} // namespace iplug
