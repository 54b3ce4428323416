#include "game/play/game_start_help.h"

#include "game/play/questioner.h"
#include "game/progress/utility.h"
#include "game/screens/alert.h"
#include "game/screens/close_button.h"
#include "sdk/engine/bind.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/core/scene.h"

namespace lumvero {

void GameStartHelp::Start() {
  if (!Utility::IsFirstTimeStartGame()) {
    // Removes this component only; the object it sits on stays.
    engine::Destroy(*this);
    return;
  }
  engine::Debug::Log("game help first time");
  if (button) button->onClick.AddListener(engine::Bind(*this, [](GameStartHelp& help) { help.isOpened = true; }));
  Invoke("ShowHelp", kDelay, [this] { ShowHelp(); });
}

void GameStartHelp::ShowHelp() {
  // A level won meanwhile has shown the way in: nothing to help with over its win page.
  if (isOpened || (questioner && questioner->isOpen) || !Utility::IsFirstTimeStartGame()) return;
  std::vector<CloseButton*> open;
  for (auto* closeButton : engine::FindObjectsOfType<CloseButton>())
    if (!closeButton->closed) open.push_back(closeButton);
  if (!open.empty()) {
    for (auto* closeButton : open) closeButton->Close();
    engine::Debug::Log("find closeable");
    return;
  }
  if (help) help->Show();
}

}  // namespace lumvero
