#pragma once
// State: the player's progress and coins, shared by the whole run and mirrored in the
// preferences; the card list, the card chosen for the next play, and the wallet labels'
// counting effect.
#include <functional>
#include <vector>

#include "game/content/game_card.h"
#include "game/content/i_game_card.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/core/routine.h"

namespace engine {
class Text;
}

namespace lumvero {

// The instance reads null once its component is destroyed. The run-wide values are plain statics:
// a fresh run (or test) starts from set_ActiveGameCard(nullptr), an empty AllGameCards and zeros.
class State : public engine::Component {
 public:
  // Shared by the whole run; reloaded from the preferences by the next State that starts.
  static int LevelFinished;        // the highest level won; 0 when none
  static int CurrentLevelReached;  // the frontier level, normally LevelFinished + 1
  static int CurrentMoney;         // the coin balance
  static std::vector<GameCard*> AllGameCards;  // the card of level L at L - 1

  // The chosen card; with none chosen, the card of the stored "LevelReached" (looked up at each
  // read). Throws std::runtime_error "GameCard list is empty or null." when there is no such card.
  static IGameCard* ActiveGameCard();
  static void set_ActiveGameCard(IGameCard* card);  // nullptr: none chosen

  // The card of the level after the active one, once the active one has been won; else nullptr.
  static IGameCard* GetNextLevel();
  // The most recently started State, or nullptr.
  static State* GetInstance();
  // Reloads the three integers from the preferences and counts every "Wallet" label to the balance.
  static void UpdateWallet();

  // Writes the three integers, unless nothing has been loaded yet in this run. Callers reach it
  // through the instance; it needs none.
  static void SavePlayerPreferences();
  // A timed step: start it on a component; after `delay` game seconds it runs `action` once.
  engine::Routine DelayedActionCall(std::function<void()> action, double delay);

  std::vector<GameCard*> allCards;  // set in the scene; becomes AllGameCards when this starts

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  static void LoadPlayerPreferences();
  engine::Routine CountWallet(engine::Ref<engine::Text> label);

  static IGameCard* activeGameCard_;
  static engine::Ref<State> instance_;
};

}  // namespace lumvero
