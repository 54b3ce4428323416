#pragma once
// Measurements of recorded and generated sounds: where a voice speaks, how silence is trimmed,
// and how a looping track joins its end to its start.
#include <vector>

#include "tools/audio/sound/wav_file.h"

namespace lumvero::audio {

struct Stretch {
  double start = 0;   // seconds
  double length = 0;  // seconds
  double end() const { return start + length; }
};

struct VoiceOptions {
  double window = 0.01;     // seconds in each level measurement
  double threshold = -30;   // dB under the loudest window that still counts as voiced
  double floor = -55;       // dBFS under which nothing counts as voiced
  double bridge = 0.15;     // pauses shorter than this join the stretches around them
  double shortest = 0.05;   // stretches shorter than this are dropped
};

// The stretches in which the sound is voiced, in order; none for a silent sound.
std::vector<Stretch> VoicedStretches(const Sound& sound, const VoiceOptions& options = {});

// The sound cut to its voiced part with `lead` seconds before the first stretch and `trail`
// after the last, padded with silence where the sound itself is shorter; so the voice starts
// `lead` seconds in, whatever silence the recording began with. A silent sound comes back whole.
Sound TrimSilence(const Sound& sound, double lead, double trail, const VoiceOptions& options = {});

// The RMS level in dBFS of the samples from `from` to `to` seconds (-120 for silence).
double LevelDb(const Sound& sound, double from, double to);

struct Seam {
  double startDb = 0;      // level of the first `span` seconds
  double endDb = 0;        // level of the last `span` seconds
  double jump = 0;         // step from the last sample to the first one
  double typicalJump = 0;  // 99th percentile of the steps between neighbouring samples
};
// How a sound that loops joins its end to its start.
Seam LoopSeam(const Sound& sound, double span = 0.5);

}  // namespace lumvero::audio
