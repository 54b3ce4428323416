#pragma once
// Synthetic sounds for the tests: stretches of a sine tone and of silence, one after another.
#include <cmath>
#include <initializer_list>

#include "tools/audio/sound/wav_file.h"

namespace lumvero::audio::testing {

struct Part {
  double seconds;
  float amplitude;  // of a 440 Hz sine; 0 is silence
};

inline Sound Tones(std::initializer_list<Part> parts, int rate = 22050) {
  Sound sound;
  sound.rate = rate;
  for (const Part& p : parts) {
    const auto count = static_cast<std::size_t>(std::lround(p.seconds * rate));
    for (std::size_t i = 0; i < count; ++i) {
      const double t = static_cast<double>(sound.samples.size()) / rate;
      sound.samples.push_back(static_cast<float>(p.amplitude * std::sin(2 * M_PI * 440 * t)));
    }
  }
  return sound;
}

}  // namespace lumvero::audio::testing
