/*
 * Reads and writes audio files through libsndfile, converting between its interleaved frames and
 * one vector of doubles per channel. Both directions work in chunks of kChunkFrames, so the
 * interleaved buffer stays small whatever the file length. SndfilePtr closes the file on every way
 * out, errors included.
 */
#include "tools/render/WavFile.h"

#include <sndfile.h>

#include <memory>

namespace elvarossine::render {
namespace {

struct SndfileCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

constexpr sf_count_t kChunkFrames = 4096;

}  // namespace

bool ReadAudioFile(const std::string& path, AudioFile& out, std::string& error) {
  // libsndfile wants the format field zeroed before opening for reading, except for raw files.
  SF_INFO info{};
  SndfilePtr file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file) {
    // There is no handle after a failed open, so the null argument asks for the library's last
    // general error.
    error = "cannot read " + path + ": " + sf_strerror(nullptr);
    return false;
  }
  if (info.channels <= 0 || info.samplerate <= 0) {
    error = path + " has no audio";
    return false;
  }
  out.sampleRate = info.samplerate;
  out.channels.assign(static_cast<std::size_t>(info.channels), {});
  std::vector<double> interleaved(static_cast<std::size_t>(kChunkFrames * info.channels));
  for (;;) {
    const sf_count_t got = sf_readf_double(file.get(), interleaved.data(), kChunkFrames);
    if (got <= 0) break;
    // Sample c of frame i sits at i * channels + c: in stereo, frame 3 of the second channel is at
    // index 7.
    for (sf_count_t i = 0; i < got; ++i)
      for (int c = 0; c < info.channels; ++c)
        out.channels[c].push_back(interleaved[static_cast<std::size_t>(i * info.channels + c)]);
  }
  return true;
}

bool WriteWavFile(const std::string& path, const AudioFile& file, std::string& error) {
  if (file.channels.empty() || file.sampleRate <= 0) {
    error = "nothing to write";
    return false;
  }
  SF_INFO info{};
  info.samplerate = static_cast<int>(file.sampleRate);
  info.channels = static_cast<int>(file.channels.size());
  // Float samples keep peaks above full scale instead of clipping them.
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SndfilePtr out(sf_open(path.c_str(), SFM_WRITE, &info));
  if (!out) {
    error = "cannot write " + path + ": " + sf_strerror(nullptr);
    return false;
  }
  // The first channel sets the length, so the others must hold at least as many samples.
  const std::size_t frames = file.channels[0].size();
  std::vector<double> interleaved(static_cast<std::size_t>(kChunkFrames) * file.channels.size());
  for (std::size_t start = 0; start < frames; start += kChunkFrames) {
    const std::size_t n = std::min<std::size_t>(kChunkFrames, frames - start);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t c = 0; c < file.channels.size(); ++c)
        interleaved[i * file.channels.size() + c] = file.channels[c][start + i];
    // A short count means a failed write, such as on a full disk; the reason is read from the
    // handle while it is still open.
    if (sf_writef_double(out.get(), interleaved.data(), static_cast<sf_count_t>(n)) != static_cast<sf_count_t>(n)) {
      error = "cannot write " + path + ": " + sf_strerror(out.get());
      return false;
    }
  }
  return true;
}

}  // namespace elvarossine::render
