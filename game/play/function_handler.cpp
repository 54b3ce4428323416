#include "game/play/function_handler.h"

#include "game/audio/music_player.h"
#include "game/content/scene_names.h"
#include "game/play/level_controller.h"
#include "game/play/scene_change.h"
#include "game/progress/wallet.h"
#include "game/progress/state.h"
#include "game/screens/window.h"
#include "game/service/invitation_system.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/core/scene.h"

namespace lumvero {

void FunctionHandler::OnClickShowUpdatePage() {
  engine::GameObject* holder = engine::FindWithTag(kUpdatePageTag);
  if (!holder || holder->childCount() == 0) {
    engine::Debug::LogWarning("no update page: an object tagged UpdatePage with a child is needed");
    return;
  }
  ShowPage(&holder->GetChild(0));
}

// The update links belong to the invitation system, which only the main menu holds.
void FunctionHandler::OnClickOpenGameUpdateLink() {
  if (auto* system = engine::FindObjectOfType<InvitationSystem>())
    system->OnClickOpenGameUpdateLink();
  else
    engine::Debug::LogWarning("no invitation system in this scene: the update link is not opened");
}

void FunctionHandler::OnClickDontOpenGameUpdateLink() {
  if (auto* system = engine::FindObjectOfType<InvitationSystem>())
    system->OnClickDontOpenGameUpdateLink();
  else
    engine::Debug::LogWarning("no invitation system in this scene: the update choice is not kept");
}

void FunctionHandler::OnClickUpdateWallet() { wallet::Refresh(); }

void FunctionHandler::OnClickLoadChooseMission() { FadeToScene("Choose Mission"); }

void FunctionHandler::OnClickLoadMainMenu() { FadeToScene("Main Menu"); }

void FunctionHandler::PlayWinSong(const engine::ClipRef& clip) {
  if (auto* player = MusicPlayer::GetInstance()) {
    // The main sound stays stopped after the clip; FinishGameAction is the handler that starts it
    // again.
    player->StopMainSound();
    player->PlayClip(MusicPlayer::kMusicSource, clip);
  }
}

void FunctionHandler::GameFinishPrize() {
  if (auto* player = MusicPlayer::GetInstance()) player->PlayCoinRainSong();
  wallet::Pay(wallet::Payment(kGameFinishPrize));
}

void FunctionHandler::FinishGameAction() {
  if (auto* player = MusicPlayer::GetInstance()) {
    player->StopMainSound();
    player->PlayMainSound();
  }
}

void FunctionHandler::StopNarration() {
  if (auto* player = MusicPlayer::GetInstance()) player->StopNarration();
  // These coroutines include what the controller starts through DelayedActionCall: the pause
  // before LevelComplete, the release of the hint lock and a prize effect waiting for a clip to
  // end.
  if (auto* game = engine::FindObjectOfType<Lumvero>()) game->StopAllCoroutines();
}

void FunctionHandler::HideQuestion() {
  // Goes through the level controller, which holds the questioner and ignores the call when it has
  // none.
  if (auto* game = engine::FindObjectOfType<Lumvero>()) game->OnHideQuestion();
}

void FunctionHandler::PlayCoinRain() {
  if (auto* player = MusicPlayer::GetInstance()) player->PlayCoinRainSong();
}

}  // namespace lumvero
