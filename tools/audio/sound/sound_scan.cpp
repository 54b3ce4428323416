/*
 * Measures sounds by their RMS level in decibels. VoicedStretches cuts a sound into short windows,
 * takes a limit from the loudest one and joins the windows that reach it into stretches;
 * TrimSilence builds on the first and last of these to cut or pad the ends. LevelDb measures one
 * span, and LoopSeam uses it on both ends of a track and compares the step across the loop with
 * the steps inside it. The functions share no state and leave their input unchanged.
 */
#include "tools/audio/sound/sound_scan.h"

#include <algorithm>
#include <cmath>

namespace lumvero::audio {
namespace {

constexpr double kSilentDb = -120;

double Db(double meanSquare) { return meanSquare > 0 ? std::max(kSilentDb, 10 * std::log10(meanSquare)) : kSilentDb; }

double MeanSquare(const std::vector<float>& s, std::size_t from, std::size_t to) {
  if (to <= from) return 0;
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return sum / static_cast<double>(to - from);
}

// Clamps at both ends: negative seconds give 0 and times past the end give the sample count, so
// the result can serve as an exclusive end.
std::size_t Index(const Sound& sound, double seconds) {
  const double at = std::round(std::max(0.0, seconds) * sound.rate);
  return std::min(sound.samples.size(), static_cast<std::size_t>(at));
}

}  // namespace

std::vector<Stretch> VoicedStretches(const Sound& sound, const VoiceOptions& options) {
  std::vector<Stretch> stretches;
  if (sound.rate <= 0 || sound.samples.empty()) return stretches;
  // At least one sample, since the window divides the sample count below.
  const std::size_t window = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(options.window * sound.rate)));
  const std::size_t count = (sound.samples.size() + window - 1) / window;
  std::vector<double> level(count);
  double loudest = kSilentDb;
  for (std::size_t w = 0; w < count; ++w) {
    level[w] = Db(MeanSquare(sound.samples, w * window, std::min(sound.samples.size(), (w + 1) * window)));
    loudest = std::max(loudest, level[w]);
  }
  // With the defaults, a loudest window of -20 dB gives a limit of -50; one of -40 would give -70,
  // so the floor of -55 applies. Pure silence stays at -120 and yields no runs.
  const double limit = std::max(loudest + options.threshold, options.floor);

  // Runs of voiced windows, as sample positions [from, to).
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t w = 0; w < count; ++w) {
    if (level[w] < limit) continue;
    const std::size_t from = w * window, to = std::min(sound.samples.size(), (w + 1) * window);
    if (!runs.empty() && from - runs.back().second < options.bridge * sound.rate)
      runs.back().second = to;
    else
      runs.emplace_back(from, to);
  }
  const double rate = sound.rate;
  for (const auto& [from, to] : runs) {
    const double length = (to - from) / rate;
    if (length >= options.shortest) stretches.push_back({from / rate, length});
  }
  return stretches;
}

Sound TrimSilence(const Sound& sound, double lead, double trail, const VoiceOptions& options) {
  const std::vector<Stretch> voiced = VoicedStretches(sound, options);
  if (voiced.empty()) return sound;
  // May be negative: a voice starting at 0.02 s with a lead of 0.1 s starts the cut at -0.08 s.
  // The copy below then begins at sample 0, and the zeros already in the output form the missing
  // silence.
  const auto start = static_cast<long long>(std::lround((voiced.front().start - lead) * sound.rate));
  const auto stop = static_cast<long long>(std::lround((voiced.back().end() + trail) * sound.rate));
  Sound out;
  out.rate = sound.rate;
  out.samples.assign(static_cast<std::size_t>(stop - start), 0.0f);
  const auto size = static_cast<long long>(sound.samples.size());
  for (long long i = std::max(0LL, start); i < std::min(stop, size); ++i)
    out.samples[static_cast<std::size_t>(i - start)] = sound.samples[static_cast<std::size_t>(i)];
  return out;
}

double LevelDb(const Sound& sound, double from, double to) {
  return Db(MeanSquare(sound.samples, Index(sound, from), Index(sound, to)));
}

Seam LoopSeam(const Sound& sound, double span) {
  Seam seam;
  const double length = sound.seconds();
  seam.startDb = LevelDb(sound, 0, std::min(span, length));
  seam.endDb = LevelDb(sound, std::max(0.0, length - span), length);
  const std::vector<float>& s = sound.samples;
  if (s.size() < 2) return seam;
  seam.jump = std::fabs(static_cast<double>(s.front()) - s.back());
  std::vector<float> steps(s.size() - 1);
  for (std::size_t i = 0; i + 1 < s.size(); ++i) steps[i] = std::fabs(s[i + 1] - s[i]);
  // Only the element at this rank is needed, so nth_element does without a full sort. For 1000
  // steps it is index 990.
  const std::size_t at = std::min(steps.size() - 1, steps.size() * 99 / 100);
  std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(at), steps.end());
  seam.typicalJump = steps[at];
  return seam;
}

}  // namespace lumvero::audio
