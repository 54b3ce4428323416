/*
 * Tests audio sources and mixers on the scene's game clock, moved on by Step in frames of 1/30 s,
 * without real sound. Sources work out playing state, position and effective volume from clip
 * lengths and mixer levels, and one test installs a recording backend to see which calls reach it.
 * Mixer snapshots move group levels over time, and sources read them through their group. Most
 * expectations sit in tables whose numbers follow from frames divided by 30 and from decibels
 * turned into linear gain.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/engine/audio.h"
#include "tests/support/scene_fixture.h"

using namespace engine;

namespace {

ClipRef Clip(const std::string& name, float length) { return std::make_shared<const AudioClip>(AudioClip{name, length, ""}); }

// Writes down what the sources ask of the backend.
class RecordingBackend : public AudioBackend {
 public:
  explicit RecordingBackend(std::vector<std::string>& calls) : calls_(calls) {}
  void Play(AudioSource& s) override { calls_.push_back("Play " + s.name() + " " + s.clip->name); }
  void Stop(AudioSource& s) override { calls_.push_back("Stop " + s.name()); }
  void PlayOneShot(AudioSource& s, const AudioClip& clip, float scale) override {
    // to_string gives six decimals, so 0.5 becomes "0.500000" and is cut to "0.5".
    calls_.push_back("PlayOneShot " + s.name() + " " + clip.name + " " + std::to_string(scale).substr(0, 3));
  }
  void SetVolume(AudioSource& s, float v) override {
    calls_.push_back("SetVolume " + s.name() + " " + std::to_string(v).substr(0, 3));
  }
  void Forget(AudioSource& s) override { calls_.push_back("Forget " + s.name()); }

 private:
  std::vector<std::string>& calls_;
};

class AudioTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    // The base fixture has to be set up before a scene can be booted on it. Each test then starts
    // with one source on an object called "voice".
    SceneFixture::SetUp();
    BootScene("S", [](Scene&) { GameObject::Create("voice").AddComponent<AudioSource>(); });
  }
  AudioSource& voice() { return *Find("voice").GetComponent<AudioSource>(); }
  std::vector<std::string> calls;  // outlives the recording backend, which TearDown removes
};

}  // namespace

// One run of a clip and the state expected afterwards. A source that is not playing reports
// position 0.
struct PlaybackCase {
  const char* name;
  std::optional<float> length;  // none: no clip
  bool loop;
  int frames;  // 1/30 s frames after Play
  bool playing;
  float time;
};

TEST_F(AudioTest, PlaybackLastsTheClipsLengthOnTheGameClock) {
  // A clip of 0.5 s is over after exactly 15 frames, so the end itself no longer counts as
  // playing. The looping clip of 1 s runs for 75 frames, or 2.5 s, and stands at 0.5 in its third
  // round. A clip of zero length does not play even when looping.
  const PlaybackCase cases[] = {
      {"half way", 1.0f, false, 15, true, 0.5f},
      {"over", 1.0f, false, 33, false, 0},
      {"exactly over", 0.5f, false, 15, false, 0},
      {"looping, third time round", 1.0f, true, 75, true, 0.5f},
      {"no clip", std::nullopt, false, 0, false, 0},
      {"empty clip", 0.0f, false, 0, false, 0},
      {"empty looping clip", 0.0f, true, 3, false, 0},
  };
  for (const auto& c : cases) {
    AudioSource& source = voice();
    source.clip = c.length ? Clip("narration", *c.length) : nullptr;
    source.loop = c.loop;
    source.Play();
    Step(c.frames);
    EXPECT_EQ(source.isPlaying(), c.playing) << c.name;
    EXPECT_NEAR(source.time(), c.time, 1e-3) << c.name;
    // The cases share one source, so each has to end its playback before the next begins.
    source.Stop();
  }
}

TEST_F(AudioTest, PlayWithoutAPlayableClipEndsWhatWasPlaying) {
  AudioSource& source = voice();
  source.clip = Clip("music", 60);
  source.loop = true;
  source.Play();
  // Changing the clip alone is not what is tested. It is the Play call with no clip that must end
  // the looping music.
  source.clip = nullptr;
  source.Play();
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, StopEndsALoopingClip) {
  AudioSource& source = voice();
  source.clip = Clip("music", 2);
  source.loop = true;
  source.Play();
  // 300 frames are 10 s, five full rounds of the 2 s clip.
  Step(300);
  EXPECT_TRUE(source.isPlaying());
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, OneShotsAreCountedUntilTheirLengthPassesAndLeaveTheClipAlone) {
  AudioSource& source = voice();
  ClipRef narration = Clip("narration", 5);
  source.clip = narration;
  source.PlayOneShot(Clip("bravo", 1));
  // A null clip leaves no trace, while the zero-length one below enters the history but is never
  // counted as active.
  source.PlayOneShot(nullptr);
  source.PlayOneShot(Clip("silence", 0));
  Step(15);
  source.PlayOneShot(Clip("wrong", 2));
  struct {
    // The first clip has a lead of 15 frames. At 21 it has had 36 frames, or 1.2 s, and its 1 s is
    // over, while the 2 s clip is at 0.7 s. At 66 frames the second has had 2.2 s and is over too.
    int frames;  // since the second one-shot
    int active;
  } const expected[] = {{0, 2}, {21, 1}, {66, 0}};
  int at = 0;
  for (const auto& e : expected) {
    // The table counts from the second one-shot, so only the difference to the previous row is
    // stepped.
    Step(e.frames - at);
    at = e.frames;
    EXPECT_EQ(source.activeOneShots(), e.active) << "after " << e.frames << " frames";
  }
  EXPECT_EQ(source.oneShotHistory(), (std::vector<std::string>{"bravo", "silence", "wrong"}));
  EXPECT_EQ(source.clip, narration);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, StopEndsTheOneShotsToo) {
  AudioSource& source = voice();
  source.PlayOneShot(Clip("bravo", 3));
  source.Stop();
  EXPECT_EQ(source.activeOneShots(), 0);
  // Stopping clears the active count but not the history.
  EXPECT_EQ(source.oneShotHistory().size(), 1u);
}

struct VolumeCase {
  const char* name;
  float volume;
  bool mute;
  std::optional<float> groupDb;  // none: no mixer group
  float effective;
};

TEST_F(AudioTest, EffectiveVolumeCombinesMuteVolumeAndTheGroupLevel) {
  // Gain is 10 to the power of dB / 20, so -20 dB gives 0.1, and -6.0206 dB halves 0.8 to 0.4. At
  // -80 dB the formula alone would give 0.0001, which the tolerance of 1e-5 rejects, so silence
  // has to be a true cut-off. The source's own volume is held between 0 and 1.
  const VolumeCase cases[] = {
      {"plain", 0.8f, false, std::nullopt, 0.8f},
      {"muted", 0.8f, true, std::nullopt, 0},
      {"group at 0 dB", 0.5f, false, 0.0f, 0.5f},
      {"group at -20 dB", 1, false, -20.0f, 0.1f},
      {"group at -6.02 dB", 0.8f, false, -6.0206f, 0.4f},
      {"group at -80 dB is silent", 1, false, -80.0f, 0},
      {"group below -80 dB is silent", 1, false, -95.0f, 0},
      {"muted group member", 0.5f, true, -6.0206f, 0},
      {"volume above one", 1.5f, false, std::nullopt, 1},
      {"volume below zero", -0.2f, false, std::nullopt, 0},
  };
  AudioMixer mixer;
  auto group = mixer.AddGroup("Voice");
  for (const auto& c : cases) {
    AudioSource& source = voice();
    source.set_volume(c.volume);
    source.set_mute(c.mute);
    source.outputAudioMixerGroup = c.groupDb ? group : nullptr;
    if (c.groupDb) mixer.SetFloat("Voice", *c.groupDb);
    EXPECT_NEAR(source.effectiveVolume(), c.effective, 1e-5) << c.name;
  }
}

TEST_F(AudioTest, TheBackendHearsEveryPlaybackChangeAndTheSourceGoingAway) {
  // Installed before the scene boots, so that the playback started by playOnAwake is recorded as
  // well.
  SetAudioBackend(std::make_unique<RecordingBackend>(calls));
  BootScene("Music", [](Scene&) {
    auto& source = GameObject::Create("music").AddComponent<AudioSource>();
    source.clip = Clip("theme", 30);
    source.playOnAwake = true;
  });
  AudioSource& music = *Find("music").GetComponent<AudioSource>();
  EXPECT_TRUE(music.isPlaying());
  // Muting reaches the backend as a volume of 0, not as a call of its own.
  music.set_mute(true);
  music.PlayOneShot(Clip("coin", 0.5f), 0.5f);
  music.Stop();
  music.Stop();  // nothing is sounding any more
  // Destruction takes effect at the end of the frame, so Forget is recorded only after the Step
  // below.
  Destroy(music.gameObject());
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"Play music theme", "SetVolume music 0.0", "PlayOneShot music coin 0.5",
                                              "Stop music", "Forget music"}));
}

struct TransitionCase {
  const char* name;
  float fromDb, toDb, seconds;
  int frames;  // 1/30 s frames after the transition began
  float expectedDb;
};

TEST_F(AudioTest, SnapshotTransitionsMoveLevelsLinearlyInDecibelsOverGameTime) {
  // From -80 to 0 dB in 2 s, 15 frames are a quarter of the time and give -60. Moving the linear
  // gain instead would miss this value. With a time of zero or less the target holds before a
  // single frame has passed.
  const TransitionCase cases[] = {
      {"at the start", 0, -20, 1, 0, 0},
      {"half way", 0, -20, 1, 15, -10},
      {"a quarter of the way up from silence", -80, 0, 2, 15, -60},
      {"done", 0, -20, 1, 45, -20},
      {"at once", 0, -20, 0, 0, -20},
      {"negative time is at once", 0, -20, -1, 0, -20},
  };
  for (const auto& c : cases) {
    AudioMixer mixer;
    auto group = mixer.AddGroup("Voice");
    mixer.AddSnapshot({"vocal", {{"Voice", c.toDb}}});
    mixer.SetFloat("Voice", c.fromDb);
    mixer.TransitionTo("vocal", c.seconds);
    Step(c.frames);
    // A start value no case expects, so a GetFloat that did not write would be noticed.
    float db = 1000;
    ASSERT_TRUE(mixer.GetFloat("Voice", db)) << c.name;
    EXPECT_NEAR(db, c.expectedDb, 1e-3) << c.name;
    // The snapshot counts as current from the moment the transition begins, as the rows with 0
    // frames show.
    EXPECT_EQ(mixer.currentSnapshot(), "vocal") << c.name;
  }
}

TEST_F(AudioTest, ANewTransitionStartsFromTheCurrentLevelAndSourcesHearIt) {
  AudioMixer mixer;
  auto music = mixer.AddGroup("Music");
  auto voiceGroup = mixer.AddGroup("Voice");
  mixer.SetFloat("Voice", -10);
  mixer.AddSnapshot({"vocal", {{"Music", -20}, {"Voice", 0}}});
  mixer.AddSnapshot({"default", {{"Music", 0}}});
  AudioSource& source = voice();
  source.outputAudioMixerGroup = music;

  mixer.TransitionTo("vocal", 1);
  // Half of the first transition: Music has gone from 0 to -10 dB and Voice from -10 to -5.
  Step(15);
  EXPECT_NEAR(source.effectiveVolume(), 0.31623f, 1e-4);  // -10 dB, read through the group
  mixer.TransitionTo("default", 0.5f);
  // These 15 frames complete the second transition, which takes Music from -10 to 0, and also the
  // second half of the first, which brings Voice from -5 to 0.
  Step(15);
  EXPECT_NEAR(music->linearVolume(), 1, 1e-4);
  float db = 0;
  ASSERT_TRUE(mixer.GetFloat("Voice", db));
  EXPECT_NEAR(db, 0, 1e-3);  // the first transition went on for the group the second leaves alone
  EXPECT_EQ(mixer.currentSnapshot(), "default");
}

TEST_F(AudioTest, MixerLevelsByNameAndUnknownNames) {
  AudioMixer mixer;
  auto group = mixer.AddGroup("Music");
  // Adding a name twice gives back the existing group, so settings made through either pointer are
  // shared.
  EXPECT_EQ(mixer.AddGroup("Music"), group);
  EXPECT_EQ(group->audioMixer, &mixer);
  EXPECT_FALSE(mixer.SetFloat("Nope", -3));
  float db = 7;
  EXPECT_FALSE(mixer.GetFloat("Nope", db));
  // A failed lookup leaves the caller's variable as it was.
  EXPECT_EQ(db, 7);

  mixer.AddSnapshot({"quiet", {{"Music", -40}}});
  mixer.TransitionTo("quiet", 1);
  Step(15);
  // Music is at -20 dB here. Were the transition still running, the 30 frames that follow would
  // carry it on to -40.
  ASSERT_TRUE(mixer.SetFloat("Music", -3));  // ends the transition
  Step(30);
  ASSERT_TRUE(mixer.GetFloat("Music", db));
  EXPECT_NEAR(db, -3, 1e-4);

  // An unknown snapshot only logs a warning and the current one stays.
  mixer.TransitionTo("loud", 1);
  EXPECT_TRUE(log.Contains(LogType::Warning, "loud"));
  EXPECT_EQ(mixer.currentSnapshot(), "quiet");
}

TEST_F(AudioTest, AGroupOutlivingItsMixerKeepsItsLastLevel) {
  std::shared_ptr<AudioMixerGroup> group;
  {
    AudioMixer mixer;
    group = mixer.AddGroup("Music");
    mixer.AddSnapshot({"quiet", {{"Music", -20}}});
    mixer.TransitionTo("quiet", 0);
  }
  // The mixer clears the back pointer when it is destroyed, as the shared group would otherwise
  // point to a dead object. The level of -20 dB, reached at once, still gives a gain of 0.1.
  EXPECT_EQ(group->audioMixer, nullptr);
  EXPECT_NEAR(group->linearVolume(), 0.1f, 1e-4);
}
