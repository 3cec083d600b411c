#pragma once

// The plug-in state chunk as plain bytes: the one writer and the one reader of
// the layout that host projects and preset files carry. Little-endian, offsets
// from the chunk's start; L is the name length, N the value count:
//
//   0        int32   magic, the bytes "1SRC" (kStateMagic)
//   4        int32   version (2 written; factory presets hold 1)
//   8        int32   theme index
//   12, 16   int32   editor width and height at screen scale 1
//   20       int32   name length L
//   24       L       preset name, UTF-8, no terminating zero
//   24+L     int32   modified flag
//   28+L     int32   value count N
//   32+L     8*N     float64 parameter values
//   then, version 2 and later: int32 host bypass, int32 factory flag,
//   int32 host bypass again; version 1: one int32 that is not interpreted.
//
// Nothing here knows the framework: callers hand over raw bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace elvarossine::plugin {

// "1SRC" in memory, the code CRS1 read as a little-endian int32.
inline constexpr std::int32_t kStateMagic = 0x43525331;
inline constexpr std::int32_t kStateVersion = 2;

// Fixed part of the chunk before the name: magic, version, theme, width,
// height, name length.
inline constexpr std::size_t kStateHeaderBytes = 24;

struct StateChunk {
  std::int32_t version = kStateVersion;
  std::int32_t theme = 0;
  std::int32_t editorWidth = 0;
  std::int32_t editorHeight = 0;
  std::string presetName; // written up to its first zero byte
  bool modified = false;
  std::vector<double> values;
  // Written for version 2 and later. The reader takes both from the trailer
  // when it is there; the host state stream reads its own bypass flag from
  // the second copy, at the position the reader returns.
  bool hostBypass = false;
  bool factoryPreset = false;
};

// Appends the chunk's bytes to out. The value count is values.size().
void AppendStateChunk(std::vector<std::uint8_t>& out, const StateChunk& chunk);
std::vector<std::uint8_t> EncodeStateChunk(const StateChunk& chunk);

enum class StateChunkStatus {
  kNotAChunk,      // no magic: the bytes may be a plain parameter list
  kDamagedHeader,  // the magic, then a header cut short or a name length or count out of range: nothing may be applied
  kValuesCutShort, // the chunk ends inside its values: nothing may be applied
  kComplete,
};

struct StateChunkReadResult {
  StateChunkStatus status = StateChunkStatus::kNotAChunk;
  StateChunk chunk;            // valid only when complete
  std::size_t endPosition = 0; // absolute position after the consumed fields, when complete
};

// Reads a chunk that begins at startPos of data[0, size). The whole chunk is
// checked before anything is reported, and nothing outside the given bytes is
// ever read. A complete chunk gives every field: the name up to its first zero
// byte, all N values (the caller applies those it knows), and for version 2 and
// later with at least 8 trailing bytes the factory flag, with the end position
// after it (the second host bypass copy starts there); otherwise the factory
// flag is false and the end position is right after the values.
StateChunkReadResult ReadStateChunk(const std::uint8_t* data, std::size_t size, std::size_t startPos);

} // namespace elvarossine::plugin
