#pragma once
// ScreensRun: the whole game headless, as the app starts it: "Main Menu", "Choose Mission" and
// "Game Scene" built from a card set of the test's own, booted at build index 0.
#include <string>

#include "game/audio/music_player.h"
#include "scenes/choose_mission.h"
#include "scenes/game_scene.h"
#include "scenes/main_menu.h"
#include "sdk/engine/input.h"
#include "sdk/engine/core/scene.h"
#include "tests/scenes/play_fixture.h"

namespace lumvero::testing {

class ScreensRun : public PlayFixture {
 protected:
  // Cards whose answers are a letter and "bc": "abc", "bbc", "cbc", ...
  void AddLevels(int count) {
    for (int i = 0; i < count; ++i) AddCard(std::string(1, static_cast<char>('a' + i % 20)) + "bc");
  }

  void StartGame() {
    const scenes::GameContent* content = &content_;
    engine::SceneManager::SetBuildList({
        {"Main Menu", [content](engine::Scene& s) { scenes::BuildMainMenu(s, *content); }},
        {"Choose Mission", [content](engine::Scene& s) { scenes::BuildChooseMission(s, *content); }},
        {"Game Scene", [content](engine::Scene& s) { scenes::BuildGameScene(s, *content); }},
    });
    engine::Engine::Get().Boot(0);
    Step();
  }

  static std::string Active() { return engine::SceneManager::GetActiveScene().name(); }
  static engine::AudioSource& MusicSource() { return *MusicPlayer::GetInstance()->mainSoundAudioPlayer; }
  static std::string Playing() {
    auto clip = MusicSource().clip;
    return clip && MusicSource().isPlaying() ? clip->name : "";
  }
  static int Clicks() { return CountPlayed(*MusicPlayer::GetInstance()->sfxAudioPlayer, "button_click"); }

  // A press of the back key, seen by the next frame.
  void PressBack() {
    engine::Input::PressKey(engine::KeyCode::Escape);
    Step();
    engine::Input::ReleaseKey(engine::KeyCode::Escape);
  }
  // The fade of a scene change and one frame of the new scene.
  void AfterFade() { StepSeconds(1.5 + kFrame); }
};

}  // namespace lumvero::testing
