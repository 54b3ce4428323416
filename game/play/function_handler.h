#pragma once
// FunctionHandler: stateless handlers for the buttons and animation events of the scenes. Each
// finds what it needs when it runs.
#include "sdk/engine/audio.h"
#include "sdk/engine/core/game_object.h"

namespace lumvero {

class FunctionHandler : public engine::Component {
 public:
  // Opens the first child of the object tagged "UpdatePage" (shown, and as a window opened).
  void OnClickShowUpdatePage();
  // The update page's two buttons, passed to the scene's invitation system.
  void OnClickOpenGameUpdateLink();
  void OnClickDontOpenGameUpdateLink();
  void OnClickUpdateWallet();
  void OnClickLoadChooseMission();
  void OnClickLoadMainMenu();
  void PlayWinSong(const engine::ClipRef& clip);
  // The completion prize: 100 coins each time.
  void GameFinishPrize();
  void FinishGameAction();
  // Stops the narration and every timed step of the level controller.
  void StopNarration();
  void HideQuestion();
  void PlayCoinRain();

  static constexpr int kGameFinishPrize = 100;
};

}  // namespace lumvero
