#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pluginterfaces/base/ipluginbase.h"

namespace elvarossine::host {

// One class as the factory describes it, from PClassInfo, PClassInfo2 and PClassInfoW where offered.
struct ClassDescription {
  std::array<std::uint8_t, 16> cid{};
  Steinberg::int32 cardinality = 0;
  std::string category;
  std::string name;
  bool hasInfo2 = false;
  std::uint32_t classFlags = 0;
  std::string subCategories;
  std::string vendor;
  std::string version;
  std::string sdkVersion;
  bool hasUnicodeInfo = false;
  std::string unicodeName;  // the UTF-16 name of PClassInfoW, in UTF-8
};

struct FactoryDescription {
  std::string vendor;
  std::string url;
  std::string email;
  Steinberg::int32 flags = 0;
  std::vector<ClassDescription> classes;
};

// Reads the factory's own information and every class it lists. Returns false when
// getFactoryInfo fails; a class whose information cannot be read is left out.
bool ReadFactoryDescription(Steinberg::IPluginFactory* factory, FactoryDescription& out);

// The 16 identifier bytes as 32 hexadecimal digits in byte order (the VST3 text form).
std::string ClassIdText(const std::array<std::uint8_t, 16>& cid);

// The category of audio effects and instruments.
inline constexpr const char* kAudioEffectCategory = "Audio Module Class";

}  // namespace elvarossine::host
