#pragma once

#include <string>
#include <vector>

namespace elvarossine::render {

struct AudioFile {
  double sampleRate = 0.0;
  std::vector<std::vector<double>> channels;  // one vector per channel, equal lengths
};

// Reads any file libsndfile reads. False with a reason in error on failure.
bool ReadAudioFile(const std::string& path, AudioFile& out, std::string& error);
// Writes a 32-bit float WAV file (no clipping, no loss).
bool WriteWavFile(const std::string& path, const AudioFile& file, std::string& error);

}  // namespace elvarossine::render
