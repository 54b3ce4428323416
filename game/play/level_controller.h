#pragma once
// Lumvero: runs one level of the play scene: lays out the active card through the questioner,
// records the typed letters, checks the answer, sells hints, and on a win credits the prize,
// reports the level to the game service and opens a win page. One instance lives for one level:
// every level is a fresh load of the play scene.
#include <functional>
#include <string>
#include <vector>

#include "game/content/scene_names.h"
#include "game/play/game_logic.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/core/routine.h"
#include "sdk/engine/ui.h"

namespace lumvero {

class Alert;
class CustomText;
class GameCard;
class IGameCard;
class IQuestioner;
class MusicPlayer;
class ParticleManager;
class Questioner;
class Server;
class WinPage;

class Lumvero : public engine::Component, public GameLogic {
 public:
  engine::Ref<MusicPlayer> musicPlayer;  // the scene's music player, taken when the level starts
  engine::Ref<IQuestioner> questioner;   // must be a Questioner
  engine::Ref<CustomText> levelNumber;
  int coinCost = 40;    // a hint on a level at or above the level reached
  int coinPerWin = 10;  // the first win of a level
  int activeIndex = 0;  // the slot the next letter goes to
  std::vector<char16_t> playerInputs;  // u'\0' marks an empty slot
  int lastCorrectIndex = -1;           // slots up to here were filled by hints and are locked
  bool disableInput = false;
  bool isFinished = false;
  engine::Ref<CustomText> winLevelNumberText;
  engine::Ref<engine::GameObject> winPageObject;         // the prize page (SetWinPage)
  engine::Ref<engine::GameObject> winPageNoPrizeObject;  // the replay page
  engine::Ref<engine::GameObject> gameCompletePage;
  int seasonLevels = 12;
  int wrongCount = 0;  // wrong answers since the last help reminder
  engine::Ref<ParticleManager> winParticleManager;
  static inline const std::string Action = kActionTrigger;  // the animator trigger of the complete page
  int multiplier = 5;
  double startTime = 0;  // game seconds when the level started
  int helpUsed = 0;
  int wrongAnswer = 0;
  std::string startMoney;
  engine::Ref<Server> server;
  engine::Ref<engine::Animator> coinCollectAnimator;
  engine::Ref<Alert> equivalentHelp;  // shown when level 402 starts
  engine::Ref<Alert> blankWordHelp;   // shown when level 201 starts
  // Reads a card at its first use and tells whether it can be played; empty: every card can.
  // A level whose card cannot be played is not opened: the player goes back to the level map.
  std::function<bool(GameCard&)> cardPlayable;

  // Controls of the play scene.
  void OnHelpUsed() override;
  void OnNextLevelCalled() override;
  void OnShowQuestion();
  void OnHideQuestion();
  void MultiplyAdsPrize(engine::Button& button);

  // The questioner's buttons.
  void OnClickKeypadButton(const IGameCard& card, char16_t myChar);
  void OnclickInputs(const IGameCard& card, int index);

  // Steps of the level.
  void OnGameStart(const IGameCard& card) override;
  void LevelComplete(const IGameCard& card);
  void OnGameWin(const IGameCard& card) override;
  void OnGameEnd() override;
  void OnGameComplete() override;
  void OnLetterAdded(const IGameCard& card) override;
  void OnLetterRemoved() override {}
  void OnClickExtraMoneyAds(int /*multiplyAmount*/) {}
  void OnClickNextMissionLoad(const IGameCard& /*card*/) {}
  // One tick of the teasing timer.
  void TikeAtmax();
  void ClearInputs();

  void SetQuestioner(IQuestioner* q);
  void SetWinPage(WinPage& winPage);

  // A timed step on this component: after delay game seconds, action runs once.
  engine::Coroutine DelayedActionCall(std::function<void()> action, double delay);

  // The price of a hint on this level.
  int HintPrice(int level) const;

  void Start() override;

 private:
  Questioner& ConcreteQuestioner() const;
  int SlotCount() const { return static_cast<int>(playerInputs.size()); }
  void EmptyFrom(int index);
  void SendActivityReport(int level);
  void DailyComplete(const IGameCard& card);
  void PrizeEffect(const IGameCard& card);
  bool IsLastLevel(int level) const;
  // Whether the card can be played (ChooseMissionManager::CardPlayable with cardPlayable).
  bool Playable(IGameCard* card) const;
  bool toMap_ = false;  // a level could not be opened: the scene is left for the map
};

}  // namespace lumvero
