/*
 * Runs the scanning functions on made-up sounds whose edges and levels are known in advance. Most
 * sounds come from Tones, as pairs of seconds and amplitude, while the seam test computes its
 * samples itself because it needs an exact phase at the end. The trimming test finds the voice
 * again with VoicedStretches, so a change there can fail both groups.
 */
#include "tools/audio/sound/sound_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/audio/sound/sound_test_support.h"

namespace lumvero::audio {
namespace {

using testing::Tones;

constexpr double kWindow = 0.011;  // a level window: how close an edge is found

// Expected stretches are written as start and length, while the checks compare start and end:
// {0.8, 0.4} ends at 1.2.
struct StretchCase {
  std::string name;
  Sound sound;
  std::vector<Stretch> expected;
};

TEST(VoicedStretches, FindsTheVoicedPartsOfASound) {
  // A pause of 0.08 seconds is bridged and one of 0.3 splits; a burst of 0.02 is too short to
  // count. Two limits apply to quiet sound: an amplitude of 0.001 is silence even on its own, and
  // 0.01 is silence beside a voice at 0.5.
  const std::vector<StretchCase> cases = {
      {"silence", Tones({{0.5, 0}}), {}},
      {"one burst", Tones({{0.2, 0}, {0.5, 0.5f}, {0.3, 0}}), {{0.2, 0.5}}},
      {"a short pause is bridged", Tones({{0.1, 0}, {0.4, 0.5f}, {0.08, 0}, {0.4, 0.5f}, {0.1, 0}}), {{0.1, 0.88}}},
      {"a long pause splits", Tones({{0.1, 0}, {0.4, 0.5f}, {0.3, 0}, {0.4, 0.5f}, {0.1, 0}}), {{0.1, 0.4}, {0.8, 0.4}}},
      {"a click is dropped", Tones({{0.1, 0}, {0.02, 0.5f}, {0.4, 0}, {0.4, 0.5f}}), {{0.52, 0.4}}},
      {"a hum under the floor is silence", Tones({{0.2, 0}, {0.5, 0.001f}, {0.2, 0}}), {}},
      {"far quieter than the voice is silence", Tones({{0.4, 0.5f}, {0.4, 0.01f}, {0.3, 0}}), {{0, 0.4}}},
      {"voiced to the very end", Tones({{0.3, 0}, {0.205, 0.3f}}), {{0.3, 0.205}}},
  };
  for (const StretchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Stretch> found = VoicedStretches(c.sound);
    // Stops on a wrong count, as the loop indexes both lists together.
    ASSERT_EQ(found.size(), c.expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_NEAR(found[i].start, c.expected[i].start, kWindow) << "stretch " << i;
      EXPECT_NEAR(found[i].end(), c.expected[i].end(), kWindow) << "stretch " << i;
    }
  }
}

TEST(VoicedStretches, OptionsDecideWhatIsAPauseAndWhatIsVoiced) {
  // The second tone ends at 1.1 seconds and the quiet tail at 1.2. The 0.2 second pause splits by
  // default but is bridged once the limit is 0.25.
  const Sound sound = Tones({{0.1, 0}, {0.4, 0.5f}, {0.2, 0}, {0.4, 0.5f}, {0.1, 0.01f}});
  const auto plain = VoicedStretches(sound);
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_NEAR(plain[1].end(), 1.1, kWindow);
  VoiceOptions wide;
  wide.bridge = 0.25;
  EXPECT_EQ(VoicedStretches(sound, wide).size(), 1u);
  VoiceOptions keen;
  keen.threshold = -40;  // the 0.01 tail is 34 dB under the tone
  const auto found = VoicedStretches(sound, keen);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_NEAR(found[1].end(), 1.2, kWindow);
}

TEST(TrimSilence, StartsTheVoiceAfterTheLeadWhateverTheRecordingBeganWith) {
  struct Case {
    std::string name;
    Sound sound;
  };
  const std::vector<Case> cases = {
      {"long silences around", Tones({{0.3, 0}, {0.5, 0.5f}, {0.4, 0}})},
      {"less silence than the lead and trail", Tones({{0.02, 0}, {0.5, 0.5f}, {0.05, 0}})},
      {"no silence at all", Tones({{0.5, 0.5f}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lead 0.1, voice 0.5 and trail 0.2 give 0.8 seconds in each case. Where the recording has too
    // little silence, some is added: the last case grows from 0.5 to 0.8.
    const Sound trimmed = TrimSilence(c.sound, 0.1, 0.2);
    EXPECT_EQ(trimmed.rate, c.sound.rate);
    EXPECT_NEAR(trimmed.seconds(), 0.8, 2 * kWindow);  // either edge may be a window out
    const auto voiced = VoicedStretches(trimmed);
    ASSERT_EQ(voiced.size(), 1u);
    EXPECT_NEAR(voiced[0].start, 0.1, kWindow);
    EXPECT_NEAR(voiced[0].end(), trimmed.seconds() - 0.2, kWindow);
  }
}

// With no voice to trim around, the sound keeps its length instead of becoming empty.
TEST(TrimSilence, KeepsASilentSoundWhole) {
  const Sound silent = Tones({{0.4, 0}});
  EXPECT_EQ(TrimSilence(silent, 0.1, 0.2).samples.size(), silent.samples.size());
}

TEST(LevelDb, MeasuresRmsInDecibels) {
  const Sound sound = Tones({{1, 0.5f}, {1, 0}});
  // A sine with peak 0.5 has an RMS of 0.5/√2, about -9 dB. Silence has no finite level in
  // decibels, so -120 stands in for it, also for a range without samples.
  EXPECT_NEAR(LevelDb(sound, 0, 1), 20 * std::log10(0.5 / std::sqrt(2.0)), 0.1);
  EXPECT_EQ(LevelDb(sound, 1, 2), -120);
  EXPECT_EQ(LevelDb(sound, 5, 6), -120);  // beyond the end
}

TEST(LoopSeam, TellsASmoothJoinFromAClick) {
  Sound whole;  // 441 whole periods of 441 Hz in one second: the end runs into the start
  whole.rate = 44100;
  for (int i = 0; i < 44100; ++i) whole.samples.push_back(static_cast<float>(0.5 * std::sin(2 * M_PI * 441 * i / 44100.0)));
  const Seam smooth = LoopSeam(whole);
  // The jump is judged against the usual step between samples, so the test does not depend on
  // loudness.
  EXPECT_LT(smooth.jump, 2 * smooth.typicalJump);
  EXPECT_NEAR(smooth.startDb, smooth.endDb, 0.1);

  Sound cut = whole;  // a quarter period more: the loop jumps from the crest back to zero
  // One period is 100 samples, so 25 more end at about 0.499 and the loop falls from there to 0.
  // Neighbouring samples of this wave differ by at most about 0.031.
  for (int i = 44100; i < 44100 + 25; ++i) cut.samples.push_back(static_cast<float>(0.5 * std::sin(2 * M_PI * 441 * i / 44100.0)));
  const Seam click = LoopSeam(cut);
  EXPECT_GT(click.jump, 10 * click.typicalJump);

  Sound faded = whole;  // a fade over the last half second: the end is quieter than the start
  // The gain falls evenly from 1 at the middle to almost 0 at the last sample.
  for (std::size_t i = 22050; i < faded.samples.size(); ++i)
    faded.samples[i] *= static_cast<float>(faded.samples.size() - i) / 22050.0f;
  const Seam fade = LoopSeam(faded);
  EXPECT_LT(fade.endDb, fade.startDb - 3);
}

}  // namespace
}  // namespace lumvero::audio
