#include "game/audio/music_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/audio/on_click_play.h"
#include "sdk/engine/application.h"
#include "sdk/engine/audio.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/core/scene.h"
#include "tests/support/scene_fixture.h"

namespace lumvero {
namespace {

using engine::AudioSource;
using engine::ClipRef;

ClipRef Clip(const std::string& name, float length = 1) {
  return std::make_shared<const engine::AudioClip>(engine::AudioClip{name, length, ""});
}

MusicPlayer::Clips Clips(const std::string& prefix, int count) {
  MusicPlayer::Clips out;
  for (int i = 0; i < count; ++i) out.push_back(Clip(prefix + std::to_string(i)));
  return out;
}

// Sets are compared by name because shared pointers compare by address, and clips made anew in a
// test are different objects from those Build made.
std::vector<std::string> Names(const MusicPlayer::Clips& clips) {
  std::vector<std::string> out;
  for (auto& c : clips) out.push_back(c->name);
  return out;
}

// male and female size both the congratulation and the wrong answer sets of that speaker, tike the
// teasing sets of both. At six, the congratulation draw leaves one clip out of reach.
struct PlayerSetup {
  int male = 6, female = 6, tike = 6;
};

// The music player as a scene would carry it: one object with its three sources and a mixer.
class MusicPlayerTest : public testing_support::SceneFixture {
 protected:
  // The mixer and its Vocal group must exist before a scene is built, because Build routes the
  // vocal source into that group.
  void SetUp() override {
    SceneFixture::SetUp();
    engine::Application::SetDataFolder(dataFolder().string());
    mixer_ = std::make_unique<engine::AudioMixer>();
    vocalGroup_ = mixer_->AddGroup("Vocal");
    mixer_->AddSnapshot({"vocal", {{"Vocal", 0}}});
    mixer_->AddSnapshot({"default", {{"Vocal", -20}}});
  }

  void Build(engine::Scene&, PlayerSetup setup = {}, std::uint32_t seed = 7) {
    auto& root = engine::GameObject::Create("Music Player");
    auto& player = root.AddComponent<MusicPlayer>();
    player.SetRandomSeed(seed);
    player.mainSoundAudioPlayer = &engine::GameObject::Create("Main", &root).AddComponent<AudioSource>();
    player.sfxAudioPlayer = &engine::GameObject::Create("Sfx", &root).AddComponent<AudioSource>();
    auto& vocal = engine::GameObject::Create("Vocal", &root).AddComponent<AudioSource>();
    vocal.outputAudioMixerGroup = vocalGroup_;
    player.vocalSoundAudioPlayer = &vocal;
    player.buttonClickAudio = Clip("click", 0.1f);
    player.keypadClickAudio = Clip("keypad", 0.1f);
    player.winCoinClickAudio = Clip("win coin");
    player.successfulPurchaseAudio = Clip("purchase");
    player.spendCoinAudio = Clip("spend");
    player.errorClip = Clip("error");
    player.exitClip = Clip("exit");
    player.noiseClip = Clip("noise", 2);
    player.coinRainClip = Clip("coin rain");
    player.maleCongratulationClips = Clips("male congratulation ", setup.male);
    player.femaleCongratulationClips = Clips("female congratulation ", setup.female);
    player.maleWrongAnswerAudioClips = Clips("male wrong ", setup.male);
    player.femaleWrongAnswerAudioClips = Clips("female wrong ", setup.female);
    player.maleTikeAudioClips = Clips("male tike ", setup.tike);
    player.femaleTikeAudioClips = Clips("female tike ", setup.tike);
  }

  // The setup is captured by copy, so the scene builder does not depend on this call's parameter.
  // A test that resets the engine must call this again for a new reference.
  MusicPlayer& Boot(PlayerSetup setup = {}) {
    BootScene("Main Menu", [=, this](engine::Scene& s) { Build(s, setup); });
    Step();
    return *MusicPlayer::GetInstance();
  }

  static AudioSource& Vocal(MusicPlayer& p) { return *p.vocalSoundAudioPlayer; }
  static AudioSource& Sfx(MusicPlayer& p) { return *p.sfxAudioPlayer; }

  std::unique_ptr<engine::AudioMixer> mixer_;
  std::shared_ptr<engine::AudioMixerGroup> vocalGroup_;
};

// Both scenes build a player of their own. After the load the first must still be the instance,
// its song playing, and the copy from Choose Mission must have removed itself.
TEST_F(MusicPlayerTest, SurvivesSceneLoadsAndLaterCopiesDestroyThemselves) {
  engine::SceneManager::SetBuildList({
      {"Main Menu", [this](engine::Scene& s) { Build(s); }},
      {"Choose Mission", [this](engine::Scene& s) { Build(s); }},
  });
  engine::Engine::Get().Boot(0);
  Step();
  MusicPlayer* first = MusicPlayer::GetInstance();
  ASSERT_NE(first, nullptr);
  auto song = Clip("season song", 100);
  first->SetMainSoundClip(song);
  first->PlayMainSound();

  engine::SceneManager::LoadScene("Choose Mission");
  Step(2);
  EXPECT_EQ(MusicPlayer::GetInstance(), first);
  EXPECT_EQ(engine::FindObjectsOfType<MusicPlayer>().size(), 1u);
  EXPECT_EQ(first->GetCurrentClip(), song);
  EXPECT_TRUE(first->mainSoundAudioPlayer->isPlaying());
  EXPECT_EQ(&first->gameObject().scene(), &engine::Engine::Get().survivors());
}

// Only a stored 1 selects the female sets; a missing value and the out of range 2 and 7 fall back
// to male.
TEST_F(MusicPlayerTest, GenderPicksTheSpeakersSets) {
  struct Case {
    int stored;  // -1: nothing stored
    std::string prefix;
  } cases[] = {{-1, "male"}, {0, "male"}, {1, "female"}, {2, "male"}, {7, "male"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    engine::Engine::Reset();
    engine::PlayerPrefs::DeleteAll();
    if (c.stored >= 0) engine::PlayerPrefs::SetInt("GenderType", c.stored);
    MusicPlayer& player = Boot();
    ASSERT_NE(player.GetRandomCongratulationClip(), nullptr);
    // The clip just drawn stands at the back of its set. rfind from position 0 tests for a prefix,
    // which keeps "male" from matching inside "female".
    EXPECT_EQ(player.GetCongratulationClips().back()->name.rfind(c.prefix, 0), 0u);
    EXPECT_EQ(player.GetWrongAnswerAudioClips().front()->name.rfind(c.prefix, 0), 0u);
    EXPECT_EQ(player.GetTikeAudioClips().front()->name.rfind(c.prefix, 0), 0u);
  }
}

// Twelve clips have 479001600 orders, so an unchanged one is very unlikely, and the fixed seed
// repeats the outcome. Sorting then shows that no clip was lost or doubled. The congratulation set
// keeps its scene order.
TEST_F(MusicPlayerTest, TeasingSetIsShuffledOnceWhenCreated) {
  MusicPlayer& player = Boot({.tike = 12});
  auto shuffled = Names(player.GetTikeAudioClips());
  auto scene = Names(Clips("male tike ", 12));
  EXPECT_NE(shuffled, scene);
  std::sort(shuffled.begin(), shuffled.end());
  std::sort(scene.begin(), scene.end());
  EXPECT_EQ(shuffled, scene);
  EXPECT_EQ(Names(player.GetCongratulationClips()), Names(Clips("male congratulation ", 6)));
}

// Every position that a window allows is drawn over many draws, and no other: the draw of a
// set of `size` clips can only reach the first `window` positions.
TEST_F(MusicPlayerTest, DrawingWindows) {
  // The window is the set's size up to a cap: 5 for congratulations and wrong answers, 11 for
  // teasing. So 9 congratulations reach positions 0 to 4, and 14 teasing clips positions 0 to 10.
  struct Case {
    const char* kind;
    int size;
    int window;  // positions 0 .. window - 1
  } cases[] = {
      {"congratulation", 1, 1}, {"congratulation", 3, 3}, {"congratulation", 5, 5},
      {"congratulation", 6, 5}, {"congratulation", 9, 5}, {"wrong", 2, 2},
      {"wrong", 4, 4},          {"wrong", 7, 5},          {"tike", 1, 1},
      {"tike", 5, 5},           {"tike", 10, 10},         {"tike", 11, 11},
      {"tike", 14, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.size));
    engine::Engine::Reset();
    MusicPlayer& player = Boot({.male = c.size, .tike = c.size});
    std::set<int> positions;
    // With 11 positions drawn evenly, the chance that a given one is missed in 400 draws is
    // (10/11)^400, about 3 in 10^17, so a gap points to a wrong window.
    for (int draw = 0; draw < 400; ++draw) {
      const std::string kind = c.kind;
      auto before = kind == "congratulation" ? player.GetCongratulationClips()
                    : kind == "wrong"        ? player.GetWrongAnswerAudioClips()
                                             : player.GetTikeAudioClips();
      std::string drawn;
      if (kind == "congratulation") {
        drawn = player.GetRandomCongratulationClip()->name;
      } else if (kind == "wrong") {
        // What this call and TikeAt drew is read from the last one-shot of the source each plays
        // on.
        player.PlayRandomWrongAnswerAudio();
        drawn = Vocal(player).oneShotHistory().back();
      } else {
        player.TikeAt();
        drawn = Sfx(player).oneShotHistory().back();
      }
      auto after = kind == "congratulation" ? player.GetCongratulationClips()
                   : kind == "wrong"        ? player.GetWrongAnswerAudioClips()
                                            : player.GetTikeAudioClips();
      const auto names = Names(before);
      const int at = static_cast<int>(std::find(names.begin(), names.end(), drawn) - names.begin());
      positions.insert(at);
      // The drawn clip must move to the end while the others keep their order: from 0 1 2 3 4 with
      // position 2 drawn, the set becomes 0 1 3 4 2.
      auto expected = names;
      expected.erase(expected.begin() + at);
      expected.push_back(drawn);
      ASSERT_EQ(Names(after), expected);
    }
    std::set<int> window;
    for (int i = 0; i < c.window; ++i) window.insert(i);
    EXPECT_EQ(positions, window);
  }
}

// Of six clips the draw reaches positions 0 to 4, and the drawn one goes to position 5. It is out
// of reach for one draw, then slides to position 4.
TEST_F(MusicPlayerTest, ClipJustDrawnFromSixCannotComeNext) {
  MusicPlayer& player = Boot({.male = 6});
  std::string previous;
  for (int draw = 0; draw < 200; ++draw) {
    const std::string drawn = player.GetRandomCongratulationClip()->name;
    EXPECT_EQ(player.GetCongratulationClips().back()->name, drawn);
    EXPECT_NE(drawn, previous);
    previous = drawn;
  }
}

// A draw from an empty set gives null, and the play calls accept that and leave both histories
// empty.
TEST_F(MusicPlayerTest, EmptySetsPlayNothing) {
  MusicPlayer& player = Boot({.male = 0, .tike = 0});
  EXPECT_EQ(player.GetRandomCongratulationClip(), nullptr);
  player.PlayCongratulationsAudio(nullptr);
  player.PlayRandomWrongAnswerAudio();
  player.TikeAt();
  EXPECT_TRUE(Vocal(player).oneShotHistory().empty());
  EXPECT_TRUE(Sfx(player).oneShotHistory().empty());
}

// A narration is not interrupted: the second clip is dropped while the first plays, and has to be
// asked for again afterwards.
TEST_F(MusicPlayerTest, NarrationTakesTheVocalSnapshotForItsLength) {
  MusicPlayer& player = Boot();
  player.PlayVocalAudio(Clip("question", 3));
  EXPECT_TRUE(player.IsVocalPlaying());
  EXPECT_EQ(mixer_->currentSnapshot(), "vocal");
  player.PlayVocalAudio(Clip("second question", 1));
  EXPECT_EQ(Vocal(player).clip->name, "question");

  // The 3 second clip is still on at 2.9 and over at 3.1, when the default snapshot must be back.
  StepSeconds(2.9);
  EXPECT_EQ(mixer_->currentSnapshot(), "vocal");
  StepSeconds(0.2);
  EXPECT_FALSE(player.IsVocalPlaying());
  EXPECT_EQ(mixer_->currentSnapshot(), "default");

  player.PlayVocalAudio(Clip("second question", 1));
  EXPECT_EQ(Vocal(player).clip->name, "second question");
}

// Stopping silences the source at once but leaves the timed return alone: for a 2 second clip the
// vocal snapshot still holds after 1 second and gives way by 2.1.
TEST_F(MusicPlayerTest, StoppedNarrationStillReturnsToDefaultOnTime) {
  MusicPlayer& player = Boot();
  player.PlayVocalAudio(Clip("question", 2));
  player.StopNarration();
  EXPECT_TRUE(log.Contains("stop narration"));
  EXPECT_FALSE(player.IsVocalPlaying());
  StepSeconds(1);
  EXPECT_EQ(mixer_->currentSnapshot(), "vocal");
  StepSeconds(1.1);
  EXPECT_EQ(mixer_->currentSnapshot(), "default");
}

TEST_F(MusicPlayerTest, MissingNarrationClipPlaysNothingAndReturnsToDefault) {
  MusicPlayer& player = Boot();
  player.PlayVocalAudio(nullptr);
  EXPECT_FALSE(player.IsVocalPlaying());
  Step(2);
  EXPECT_EQ(mixer_->currentSnapshot(), "default");
}

TEST_F(MusicPlayerTest, RemarksAndTeasingWaitForTheNarration) {
  MusicPlayer& player = Boot();
  player.PlayVocalAudio(Clip("question", 3));
  player.PlayRandomWrongAnswerAudio();
  player.TikeAt();
  EXPECT_TRUE(Vocal(player).oneShotHistory().empty());
  EXPECT_TRUE(Sfx(player).oneShotHistory().empty());

  // A congratulation is a one-shot over whatever plays.
  player.PlayCongratulationsAudio(Clip("well done"));
  EXPECT_EQ(Vocal(player).oneShotHistory(), std::vector<std::string>{"well done"});

  StepSeconds(3.1);
  player.PlayRandomWrongAnswerAudio();
  player.TikeAt();
  // The two one-shots on the vocal source are the congratulation and the new remark; a third would
  // mean the call made during the narration had been held back and replayed.
  EXPECT_EQ(Vocal(player).oneShotHistory().size(), 2u);
  EXPECT_EQ(Sfx(player).oneShotHistory().size(), 1u);
}

// Code 1 plays on the main source, 2 on the vocal and 3 on the effects source; 0 and 4 play on
// none.
TEST_F(MusicPlayerTest, PlayClipBySourceCode) {
  struct Case {
    int code;
    int main, vocal, sfx;
  } cases[] = {{1, 1, 0, 0}, {2, 0, 1, 0}, {3, 0, 0, 1}, {0, 0, 0, 0}, {4, 0, 0, 0}};
  MusicPlayer& player = Boot();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // One player serves the whole table and its histories carry over, so a case is judged by the
    // growth from these counts.
    const auto m = player.mainSoundAudioPlayer->oneShotHistory().size();
    const auto v = Vocal(player).oneShotHistory().size();
    const auto s = Sfx(player).oneShotHistory().size();
    player.PlayClip(c.code, Clip("reminder"));
    EXPECT_EQ(player.mainSoundAudioPlayer->oneShotHistory().size() - m, static_cast<size_t>(c.main));
    EXPECT_EQ(Vocal(player).oneShotHistory().size() - v, static_cast<size_t>(c.vocal));
    EXPECT_EQ(Sfx(player).oneShotHistory().size() - s, static_cast<size_t>(c.sfx));
  }
}

TEST_F(MusicPlayerTest, FixedEffectsPlayOnTheEffectsSource) {
  MusicPlayer& player = Boot();
  player.PlayClickAudio();
  player.PlayKeypadAudio();
  player.PlayWinCoinAudio();
  player.PlaySuccessfulPurchaseAudio();
  player.PlaySpendCoinAudio();
  player.PlayError();
  player.PlayExitAudio();
  player.PlayCoinRainSong();
  EXPECT_EQ(Sfx(player).oneShotHistory(),
            (std::vector<std::string>{"click", "keypad", "win coin", "purchase", "spend", "error", "exit", "coin rain"}));
  EXPECT_TRUE(log.Contains("keypad click called."));
  EXPECT_TRUE(log.Contains("rain coin called."));
  EXPECT_TRUE(Vocal(player).oneShotHistory().empty());
}

TEST_F(MusicPlayerTest, NoiseLoopsUntilStoppedAndStopTikaAtmaxEndsTheEffects) {
  MusicPlayer& player = Boot();
  player.PlayNoise();
  // The noise clip lasts 2 seconds, so still playing after 5 needs the loop flag.
  StepSeconds(5);
  EXPECT_TRUE(Sfx(player).isPlaying());
  EXPECT_TRUE(Sfx(player).loop);
  player.StopNoise();
  EXPECT_FALSE(Sfx(player).isPlaying());
  EXPECT_FALSE(Sfx(player).loop);

  // A teasing clip is a one-shot, and StopTikaAtmax must end it although it has nearly its full
  // second to go.
  player.TikeAt();
  EXPECT_EQ(Sfx(player).activeOneShots(), 1);
  player.StopTikaAtmax();
  EXPECT_EQ(Sfx(player).activeOneShots(), 0);
}

// MuteVfx and MuteVocalAudio act on the same flag, that of the vocal source, so the unmute call of
// one pair undoes the mute of the other.
TEST_F(MusicPlayerTest, MutePairsSetTheirSourcesFlags) {
  MusicPlayer& player = Boot();
  player.MuteMainSound();
  player.MuteSfx();
  player.MuteVfx();
  EXPECT_TRUE(player.mainSoundAudioPlayer->mute());
  EXPECT_TRUE(Sfx(player).mute());
  EXPECT_TRUE(Vocal(player).mute());
  player.UnMuteVocalAudio();
  EXPECT_FALSE(Vocal(player).mute());
  player.MuteVocalAudio();
  EXPECT_TRUE(Vocal(player).mute());
  player.UnMuteVfx();
  player.UnMuteSfx();
  player.UnMuteMainSound();
  EXPECT_FALSE(Vocal(player).mute() || Sfx(player).mute() || player.mainSoundAudioPlayer->mute());
}

// The second scene has its own player copy beside its button, yet the button must reach the
// surviving player, so the clicks of both scenes end up in one history.
TEST_F(MusicPlayerTest, OnClickPlayFollowsTheSurvivingPlayer) {
  engine::SceneManager::SetBuildList({
      {"Main Menu",
       [this](engine::Scene& s) {
         Build(s);
         engine::GameObject::Create("Button").AddComponent<OnClickPlay>();
       }},
      {"Choose Mission",
       [this](engine::Scene& s) {
         Build(s);
         engine::GameObject::Create("Button").AddComponent<OnClickPlay>();
       }},
  });
  engine::Engine::Get().Boot(0);
  Step();
  MusicPlayer* player = MusicPlayer::GetInstance();
  Find("Button").GetComponent<OnClickPlay>()->OnClickSfx();
  engine::SceneManager::LoadScene(1);
  Step(2);
  auto* button = Find("Button").GetComponent<OnClickPlay>();
  button->OnClickWinCoinSfx();
  button->OnClickKeypadSfx();
  EXPECT_EQ(button->musicPlayer.get(), player);
  EXPECT_EQ(Sfx(*player).oneShotHistory(), (std::vector<std::string>{"click", "win coin", "keypad"}));
}

}  // namespace
}  // namespace lumvero
