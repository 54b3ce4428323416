#pragma once
// ScreensFixture: a scene fixture with a fresh preference store, the shared progress cleared,
// a card list of its own and a music player built as the scenes build it.
#include <memory>
#include <string>
#include <vector>

#include "game/audio/music_player.h"
#include "game/content/game_card.h"
#include "game/progress/state.h"
#include "sdk/engine/application.h"
#include "sdk/engine/audio.h"
#include "sdk/engine/input.h"
#include "sdk/engine/prefs.h"
#include "tests/support/scene_fixture.h"

namespace lumvero::testing {

class ScreensFixture : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    engine::Application::SetDataFolder(dataFolder().string());
    ClearProgress();
  }

  void TearDown() override {
    SceneFixture::TearDown();
    ClearProgress();
  }

  static void ClearProgress() {
    State::LevelFinished = 0;
    State::CurrentLevelReached = 0;
    State::CurrentMoney = 0;
    State::AllGameCards.clear();
    State::set_ActiveGameCard(nullptr);
  }

  // Cards of levels 1 to count, all of one kind, kept for the test.
  template <class Card = GameCard>
  std::vector<GameCard*> MakeCards(int count) {
    std::vector<GameCard*> out;
    for (int level = 1; level <= count; ++level) out.push_back(&AddCard<Card>(level));
    return out;
  }

  template <class Card = GameCard>
  Card& AddCard(int level) {
    auto card = std::make_unique<Card>();
    card->level = level;
    card->name = "level_" + std::to_string(level);
    card->text.answer = {u'a'};
    card->text.keypad = {u'a', u'b'};
    Card& ref = *card;
    cards_.push_back(std::move(card));
    return ref;
  }

  // A press of the back key, seen by the next frame.
  void PressBack() {
    engine::Input::PressKey(engine::KeyCode::Escape);
    Step();
    engine::Input::ReleaseKey(engine::KeyCode::Escape);
  }

 public:
  // The stored progress a State loads when it starts.
  static void StoreProgress(int levelFinished) {
    engine::PlayerPrefs::SetInt("LevelFinished", levelFinished);
    engine::PlayerPrefs::SetInt("LevelReached", levelFinished + 1);
  }

  static engine::ClipRef Clip(const std::string& name, float length = 60) {
    return std::make_shared<engine::AudioClip>(engine::AudioClip{name, length, ""});
  }

  // A music player with its three sources and the clips the screens play.
  static MusicPlayer& AddMusicPlayer() {
    engine::GameObject& object = engine::GameObject::Create("Music Player");
    auto& music = object.AddComponent<engine::AudioSource>();
    music.loop = true;
    auto& sfx = object.AddComponent<engine::AudioSource>();
    auto& vocal = object.AddComponent<engine::AudioSource>();
    auto& player = object.AddComponent<MusicPlayer>();
    player.mainSoundAudioPlayer = &music;
    player.sfxAudioPlayer = &sfx;
    player.vocalSoundAudioPlayer = &vocal;
    player.buttonClickAudio = Clip("click", 0.2f);
    player.exitClip = Clip("exit", 0.8f);
    player.coinRainClip = Clip("coin rain", 1.5f);
    return player;
  }

  static engine::AudioSource& MusicSource() { return *MusicPlayer::GetInstance()->mainSoundAudioPlayer; }
  static const std::vector<std::string>& Effects() { return MusicPlayer::GetInstance()->sfxAudioPlayer->oneShotHistory(); }

 private:
  std::vector<std::unique_ptr<GameCard>> cards_;
};

}  // namespace lumvero::testing
