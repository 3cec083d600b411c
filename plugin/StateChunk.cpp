#include "plugin/StateChunk.h"

#include <bit>

namespace elvarossine::plugin {
namespace {

constexpr std::size_t kInt32Bytes = 4;
constexpr std::size_t kFloat64Bytes = 8;
// Host bypass and factory flag: what a version-2 trailer must hold to be read.
constexpr std::size_t kTrailerReadBytes = 2 * kInt32Bytes;
constexpr std::int32_t kFirstVersionWithTrailer = 2;

void PutUint32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutInt32(std::vector<std::uint8_t>& out, std::int32_t value) { PutUint32(out, static_cast<std::uint32_t>(value)); }

void PutFloat64(std::vector<std::uint8_t>& out, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  PutUint32(out, static_cast<std::uint32_t>(bits));
  PutUint32(out, static_cast<std::uint32_t>(bits >> 32));
}

// Reads little-endian fields from a fixed byte range and never past its end.
class ByteReader {
public:
  ByteReader(const std::uint8_t* data, std::size_t size, std::size_t position)
      : mData(data), mSize(size), mPosition(position) {}

  std::size_t Position() const { return mPosition; }
  std::size_t Remaining() const { return mPosition <= mSize ? mSize - mPosition : 0; }

  bool ReadInt32(std::int32_t& value) {
    std::uint32_t bits = 0;
    if (!ReadUint(bits, kInt32Bytes))
      return false;
    value = static_cast<std::int32_t>(bits);
    return true;
  }

  bool ReadFloat64(double& value) {
    std::uint64_t bits = 0;
    if (!ReadUint(bits, kFloat64Bytes))
      return false;
    value = std::bit_cast<double>(bits);
    return true;
  }

  bool ReadBytes(std::string& text, std::size_t count) {
    if (Remaining() < count)
      return false;
    text.assign(reinterpret_cast<const char*>(mData + mPosition), count);
    mPosition += count;
    return true;
  }

private:
  template <typename Unsigned>
  bool ReadUint(Unsigned& value, std::size_t bytes) {
    if (Remaining() < bytes)
      return false;
    value = 0;
    for (std::size_t i = 0; i < bytes; ++i)
      value |= static_cast<Unsigned>(mData[mPosition + i]) << (8 * i);
    mPosition += bytes;
    return true;
  }

  const std::uint8_t* mData;
  std::size_t mSize;
  std::size_t mPosition;
};

std::string UpToFirstZero(const std::string& text) { return text.substr(0, text.find('\0')); }

} // namespace

void AppendStateChunk(std::vector<std::uint8_t>& out, const StateChunk& chunk) {
  const std::string name = UpToFirstZero(chunk.presetName);
  out.reserve(out.size() + kStateHeaderBytes + name.size() + 2 * kInt32Bytes + chunk.values.size() * kFloat64Bytes +
              3 * kInt32Bytes);
  PutInt32(out, kStateMagic);
  PutInt32(out, chunk.version);
  PutInt32(out, chunk.theme);
  PutInt32(out, chunk.editorWidth);
  PutInt32(out, chunk.editorHeight);
  PutInt32(out, static_cast<std::int32_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
  PutInt32(out, chunk.modified ? 1 : 0);
  PutInt32(out, static_cast<std::int32_t>(chunk.values.size()));
  for (const double value : chunk.values)
    PutFloat64(out, value);
  if (chunk.version >= kFirstVersionWithTrailer) {
    PutInt32(out, chunk.hostBypass ? 1 : 0);
    PutInt32(out, chunk.factoryPreset ? 1 : 0);
    PutInt32(out, chunk.hostBypass ? 1 : 0);
  } else {
    PutInt32(out, 0);
  }
}

std::vector<std::uint8_t> EncodeStateChunk(const StateChunk& chunk) {
  std::vector<std::uint8_t> out;
  AppendStateChunk(out, chunk);
  return out;
}

StateChunkReadResult ReadStateChunk(const std::uint8_t* data, std::size_t size, std::size_t startPos) {
  StateChunkReadResult result;
  if (data == nullptr || startPos > size)
    return result;

  ByteReader reader(data, size, startPos);
  std::int32_t magic = 0;
  if (!reader.ReadInt32(magic) || magic != kStateMagic)
    return result;

  // From here on the bytes claim to be a chunk: a header that does not read
  // is damage, never a reason to take the same bytes for plain values.
  result.status = StateChunkStatus::kDamagedHeader;
  StateChunk& chunk = result.chunk;
  std::int32_t nameLength = 0;
  if (!reader.ReadInt32(chunk.version) || !reader.ReadInt32(chunk.theme) || !reader.ReadInt32(chunk.editorWidth) ||
      !reader.ReadInt32(chunk.editorHeight) || !reader.ReadInt32(nameLength))
    return result;
  // A negative length would step back into fields already read; a length
  // beyond the end cannot be a name.
  if (nameLength < 0 || !reader.ReadBytes(chunk.presetName, static_cast<std::size_t>(nameLength)))
    return result;
  chunk.presetName = UpToFirstZero(chunk.presetName);

  std::int32_t modified = 0;
  std::int32_t count = 0;
  if (!reader.ReadInt32(modified) || !reader.ReadInt32(count) || count < 0)
    return result;
  chunk.modified = modified != 0;

  // All values must be there before any is reported, so that a cut chunk
  // is refused as a whole.
  if (reader.Remaining() / kFloat64Bytes < static_cast<std::size_t>(count)) {
    result.status = StateChunkStatus::kValuesCutShort;
    return result;
  }
  chunk.values.resize(static_cast<std::size_t>(count));
  for (double& value : chunk.values)
    reader.ReadFloat64(value);

  chunk.factoryPreset = false;
  if (chunk.version >= kFirstVersionWithTrailer && reader.Remaining() >= kTrailerReadBytes) {
    std::int32_t hostBypass = 0;
    std::int32_t factory = 0;
    reader.ReadInt32(hostBypass);
    reader.ReadInt32(factory);
    chunk.hostBypass = hostBypass != 0;
    chunk.factoryPreset = factory != 0;
  }
  result.endPosition = reader.Position();
  result.status = StateChunkStatus::kComplete;
  return result;
}

} // namespace elvarossine::plugin
