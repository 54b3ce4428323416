// A player that never stops: plays the real play scene headless on the preferences of the data
// folder given, wins each level in turn by typing its answer, and writes "won <level>" on its
// standard output (flushed) once the win's commit has returned. The kill -9 harness kills it.
//   reliability_win_loop <data folder>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/content/game_card.h"
#include "game/content/utf16.h"
#include "game/platform/android_helper.h"
#include "game/play/char_manager.h"
#include "game/play/level_controller.h"
#include "game/progress/state.h"
#include "scenes/build_list.h"
#include "sdk/android/recording_backend.h"
#include "sdk/engine/application.h"
#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/core/scene.h"
#include "sdk/engine/ui.h"
#include "tests/reliability/one_letter_cards.h"

namespace {

using namespace lumvero;

constexpr int kLevels = 5000;
constexpr double kFrame = 1.0 / 30.0;

engine::GameObject* FindObject(const std::string& name) {
  engine::GameObject* found = nullptr;
  engine::WalkLoaded([&](engine::GameObject& g) {
    if (!found && g.name() == name) found = &g;
  }, false);
  return found;
}

// Taps the keypad button that shows this letter; false when there is none.
bool Tap(char16_t letter) {
  engine::GameObject* keypad = FindObject("Keypad");
  if (!keypad) return false;
  for (auto& child : keypad->children()) {
    if (child->destroying()) continue;
    auto* manager = child->GetComponent<CharManager>();
    if (manager && manager->textBox && manager->textBox->text == ToUtf8(letter)) {
      if (auto* button = child->GetComponent<engine::Button>()) {
        button->Click();
        return true;
      }
    }
  }
  return false;
}

void StepFrames(int frames) {
  for (int i = 0; i < frames; ++i) engine::Engine::Get().Step(kFrame);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: reliability_win_loop <data folder>\n");
    return 2;
  }
  engine::Debug::SetEcho(false);
  engine::Application::SetDataFolder(argv[1]);
  if (std::string why; !engine::PlayerPrefs::Claim(&why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  engine::Application::SetReachabilityOverride(false);  // each win's report is stored
  auto recording = std::make_unique<android::RecordingBackend>();
  recording->sdkInt = 19;
  android::SetBackend(std::move(recording));

  std::vector<std::unique_ptr<GameCard>> owned;
  const scenes::GameContent content = reliability::OneLetterCards(kLevels, owned);
  engine::SceneManager::SetBuildList(scenes::BuildList(content));
  engine::Engine::Get().Boot(scenes::kGameSceneIndex);
  StepFrames(1);
  std::printf("coins per win %d\n", content.values.coinPerWin);
  std::fflush(stdout);

  for (;;) {
    const int level = State::CurrentLevelReached;
    if (level > kLevels) return 0;
    const char16_t answer = content.cards[static_cast<std::size_t>(level - 1)]->text.answer.at(0);
    if (!Tap(answer)) {
      std::fprintf(stderr, "no key for level %d\n", level);
      return 3;
    }
    for (int i = 0; i < 200 && State::LevelFinished < level; ++i) StepFrames(1);
    if (State::LevelFinished < level) {
      std::fprintf(stderr, "level %d was not won\n", level);
      return 3;
    }
    std::printf("won %d\n", level);
    std::fflush(stdout);
    // The next level: a fresh load of the play scene, as the next-level button does.
    State::set_ActiveGameCard(nullptr);
    engine::SceneManager::LoadScene(scenes::kGameSceneIndex);
    StepFrames(2);
  }
}
