#include "plugin/ElvarossineConfig.h"

namespace elvarossine::plugin {

iplug::Config MakeConfig() {
  iplug::Config config;
  config.nParams = kNumParams;
  config.nPresets = 1;
  config.channelIOStr = kChannelIO;
  config.pluginName = kPluginName;
  config.productName = kPluginName;
  config.mfrName = kMfrName;
  config.vendorVersion = kVersionPacked;
  config.uniqueID = kUniqueId;
  config.mfrID = kMfrId;
  config.latency = 0;
  config.plugDoesMidiIn = false;
  config.plugDoesMidiOut = false;
  config.plugDoesMPE = false;
  config.plugDoesChunks = true;
  config.plugType = iplug::kEffect;
  config.plugHasUI = true;
  config.plugWidth = kEditorBaseWidth;
  config.plugHeight = kEditorBaseHeight;
  config.plugMinWidth = kEditorMinWidth;
  config.plugMinHeight = kEditorMinHeight;
  config.plugMaxWidth = kEditorMaxWidth;
  config.plugMaxHeight = kEditorMaxHeight;
  config.plugHostResize = true;
  config.bundleID = "";
  config.appGroupID = "";
  return config;
}

} // namespace elvarossine::plugin
