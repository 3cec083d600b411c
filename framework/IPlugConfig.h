#pragma once
// The configuration record a plug-in hands to the framework's base constructor, and the
// instance information that the create function passes to the plug-in's constructor.

#include <cstdint>

namespace iplug {

// Four-letter code packed with its first letter in the most significant byte.
constexpr int32_t FourCC(const char (&code)[5]) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
                              static_cast<uint32_t>(static_cast<unsigned char>(code[3])));
}

// Version text "a.b.c" packed as the framework packs it.
constexpr int PackVersion(int major, int minor, int bugfix) { return major * 65536 + minor * 256 + bugfix; }

enum EPlugType { kEffect = 0, kInstrument = 1, kMIDIEffect = 2 };

struct Config {
  int nParams = 0;
  int nPresets = 1;
  const char* channelIOStr = "2-2";
  const char* pluginName = "";
  const char* productName = "";
  const char* mfrName = "";
  int vendorVersion = 0;
  int32_t uniqueID = 0;
  int32_t mfrID = 0;
  int latency = 0;
  bool plugDoesMidiIn = false;
  bool plugDoesMidiOut = false;
  bool plugDoesMPE = false;
  bool plugDoesChunks = true;
  EPlugType plugType = kEffect;
  bool plugHasUI = false;
  int plugWidth = 0;
  int plugHeight = 0;
  int plugMinWidth = 0;
  int plugMinHeight = 0;
  int plugMaxWidth = 0;
  int plugMaxHeight = 0;
  bool plugHostResize = false;
  const char* bundleID = "";
  const char* appGroupID = "";
};

// What the create function knows of the new instance; nothing beyond its existence on Linux VST3.
struct InstanceInfo {};

} // namespace iplug
