#include "game/screens/hardware_back_button.h"

#include <vector>

#include "game/audio/music_player.h"
#include "game/content/scene_names.h"
#include "game/screens/exit_scene.h"
#include "game/screens/scene_fader.h"
#include "sdk/engine/application.h"
#include "sdk/engine/input.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/core/scene.h"

namespace lumvero {

namespace {

void PlayClick() {
  if (MusicPlayer* player = MusicPlayer::GetInstance()) player->PlayClickAudio();
}

void FadeTo(const std::string& scene) {
  if (SceneFader* fader = SceneFader::Find())
    fader->FadeTo(scene);
  else
    engine::Debug::LogWarning("no scene fader to go to " + scene);
}

}  // namespace

void HardwareBackButton::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) Back();
}

void HardwareBackButton::Back() {
  engine::Debug::Log("exit called");
  // The open popups are listed before the first one is closed, so one that opens during the
  // closing waits for the next press.
  std::vector<CloseButton*> open;
  for (CloseButton* cb : engine::FindObjectsOfType<CloseButton>())
    if (!cb->closed) open.push_back(cb);
  if (!open.empty()) {
    for (CloseButton* cb : open)
      if (!cb->closed) cb->Close();
    engine::Debug::Log("find closeable");
    return;
  }
  engine::Debug::Log("not find closable");
  switch (engine::SceneManager::GetActiveScene().buildIndex()) {
    case 0:
    case 2: {
      // The dialog is looked for above its close button first, then in the scene. Show needs both,
      // since the button holds the open state.
      ExitScene* dialog = exitSceneCloseButton ? exitSceneCloseButton->gameObject().GetComponentInParent<ExitScene>()
                                               : nullptr;
      if (!dialog) dialog = engine::FindObjectOfType<ExitScene>(true);
      if (dialog && exitSceneCloseButton)
        dialog->Show(*exitSceneCloseButton);
      else
        engine::Debug::LogWarning("no exit dialog in this scene");
      PlayClick();
      break;
    }
    case 1:
      FadeTo("Main Menu");
      PlayClick();
      break;
    default:
      FadeTo("Choose Mission");
      break;
  }
}

void HardwareBackButton::Exit() {
  Invoke("DelayedExit", kExitDelay, [this] { DelayedExit(); });
  if (MusicPlayer* player = MusicPlayer::GetInstance()) player->PlayExitAudio();
  if (exitAnimator) exitAnimator->SetTrigger(kExitTrigger);
}

void HardwareBackButton::DelayedExit() { engine::Application::Quit(); }

}  // namespace lumvero
