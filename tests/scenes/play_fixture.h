#pragma once
// PlayFixture: the real "Game Scene" built headless from a small card set of the test's own,
// with a fresh preference store, a recording Android and no network unless a test turns it on.
// Helpers tap the keypad, the answer slots and the play scene's buttons as a player does.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/audio/music_player.h"
#include "game/content/extended_game_card.h"
#include "game/content/game_card.h"
#include "game/content/game_card_blank_word.h"
#include "game/content/game_card_equivalent.h"
#include "game/content/utf16.h"
#include "game/platform/android_helper.h"
#include "game/play/char_manager.h"
#include "game/play/level_controller.h"
#include "game/play/questioner.h"
#include "game/progress/state.h"
#include "game/service/requests.h"
#include "game/service/server.h"
#include "scenes/build_list.h"
#include "sdk/android/recording_backend.h"
#include "sdk/engine/application.h"
#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/scene.h"
#include "sdk/engine/input.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/runtime.h"
#include "tests/support/scene_fixture.h"

namespace lumvero::testing {

class PlayFixture : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    engine::Application::SetDataFolder(dataFolder().string());
    auto recording = std::make_unique<android::RecordingBackend>();
    recording->sdkInt = 19;  // plain http, so that a local server can answer
    android_ = recording.get();
    android::SetBackend(std::move(recording));
    AndroidHelper::DestroyInstance();
    engine::Application::SetReachabilityOverride(false);
    State::set_ActiveGameCard(nullptr);
    State::AllGameCards.clear();
    State::LevelFinished = State::CurrentLevelReached = State::CurrentMoney = 0;
    content_.sounds = scenes::DefaultPlaySounds();
  }

  void TearDown() override {
    engine::Runtime::Reset();
    AndroidHelper::DestroyInstance();
    android::SetBackend(nullptr);
    Server::SetServiceHost(Server::kDefaultServiceHost);
    SceneFixture::TearDown();
  }

  // A plain card for the next level with this answer (Latin letters keep the tests readable);
  // the keypad is the answer's letters and two decoys.
  template <class Card = GameCard>
  Card& AddCard(const std::string& answer, float clipLength = 2.0f) {
    auto card = std::make_unique<Card>();
    card->level = static_cast<int>(cards_.size()) + 1;
    card->name = "level_" + std::to_string(card->level);
    card->text.question = u"question " + ToUtf16(std::to_string(card->level));
    card->text.answer = ToChars(answer);
    std::vector<char16_t> keypad = ToChars(answer + "xz");
    std::erase(keypad, u' ');
    card->text.keypad = keypad;
    if (clipLength >= 0)
      card->clip = std::make_shared<const engine::AudioClip>(
          engine::AudioClip{"card_" + std::to_string(card->level), clipLength, ""});
    Card& out = *card;
    content_.cards.push_back(card.get());
    cards_.push_back(std::move(card));
    return out;
  }

  // Stored progress, as an earlier run left it.
  static void StoreProgress(int finished, int reached, int money, bool playedBefore = true) {
    engine::PlayerPrefs::SetInt("LevelFinished", finished);
    engine::PlayerPrefs::SetInt("LevelReached", reached);
    engine::PlayerPrefs::SetInt("CurrentMoney", money);
    engine::PlayerPrefs::SetInt("IsFirstTimeStartGame", playedBefore ? 1 : 0);
  }

  // Boots the play scene (build index 2); `level` is the card chosen on the level map, or none
  // for the stored level reached. One frame runs, so that the level has started.
  void Play(std::optional<int> level = std::nullopt) {
    if (level) State::set_ActiveGameCard(cards_.at(static_cast<std::size_t>(*level - 1)).get());
    engine::SceneManager::SetBuildList(scenes::BuildList(content_));
    engine::Engine::Get().Boot(scenes::kGameSceneIndex);
    Step(1);
  }

  Lumvero& game() { return *Find("Game").GetComponent<Lumvero>(); }
  Questioner& questioner() { return *Find("QuestionPage").GetComponent<Questioner>(); }
  MusicPlayer& music() { return *MusicPlayer::GetInstance(); }
  engine::Animator& AnimatorOf(const std::string& name) { return *Find(name).GetComponent<engine::Animator>(); }

  // Taps the keypad button of each letter in turn.
  void TypeLetters(const std::string& letters) {
    for (char16_t c : ToUtf16(letters)) {
      engine::Button* target = nullptr;
      for (auto& child : Find("Keypad").children()) {
        if (child->destroying()) continue;
        auto* manager = child->GetComponent<CharManager>();
        if (manager && manager->textBox && manager->textBox->text == ToUtf8(c)) target = child->GetComponent<engine::Button>();
      }
      ASSERT_NE(target, nullptr) << "no keypad button for " << ToUtf8(c);
      Click(*target);
    }
  }

  // Taps answer slot i.
  void TapSlot(int i) {
    CharManager* slot = questioner().Slot(i);
    ASSERT_NE(slot, nullptr);
    Click(*slot->GetComponent<engine::Button>());
  }

  // The letters the slots show, '_' for an empty one.
  std::string Slots() {
    std::string out;
    for (int i = 0; i < questioner().SlotCount(); ++i) {
      const std::string& t = questioner().Slot(i)->textBox->text;
      out += t.empty() ? "_" : t;
    }
    return out;
  }

  // Steps frames until done() holds; the game seconds that took, or -1 after maxSeconds.
  double StepUntil(const std::function<bool()>& done, double maxSeconds = 10) {
    const double start = engine::Time::time;
    while (!done()) {
      if (engine::Time::time - start > maxSeconds) return -1;
      Step(1);
    }
    return engine::Time::time - start;
  }

  engine::AudioSource& Source(const std::string& name) { return *Find(name).GetComponent<engine::AudioSource>(); }
  static int CountPlayed(const engine::AudioSource& source, const std::string& prefix) {
    int n = 0;
    for (const std::string& clip : source.oneShotHistory())
      if (clip.rfind(prefix, 0) == 0) ++n;
    return n;
  }

  // The requests the queue has stored while offline.
  static Requests StoredRequests() { return Requests::Load("{}"); }

  scenes::GameContent content_;
  std::vector<std::unique_ptr<GameCard>> cards_;
  android::RecordingBackend* android_ = nullptr;
};

}  // namespace lumvero::testing
