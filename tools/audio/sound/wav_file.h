#pragma once
// Sounds as one channel of float samples, and the RIFF WAVE files that espeak-ng and sox write.
#include <filesystem>
#include <vector>

namespace lumvero::audio {

struct Sound {
  int rate = 0;                // samples per second
  std::vector<float> samples;  // one channel, -1 .. 1
  double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0; }
};

// Reads 8-, 16-, 24- or 32-bit PCM or 32-bit float WAVE; several channels are averaged into one.
// Throws std::runtime_error "<file>: <what>".
Sound ReadWav(const std::filesystem::path& file);
// Writes 16-bit PCM, one channel. Throws std::runtime_error when the file cannot be written.
void WriteWav(const std::filesystem::path& file, const Sound& sound);

}  // namespace lumvero::audio
