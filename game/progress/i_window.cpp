#include "game/progress/i_window.h"

#include "sdk/engine/core/game_object.h"

namespace lumvero {

void ShowPage(engine::GameObject* page) {
  if (!page) return;
  page->SetActive(true);
  if (auto* window = page->GetComponent<IWindow>()) window->Show();
}

void HidePage(engine::GameObject* page) {
  if (!page) return;
  if (auto* window = page->GetComponent<IWindow>())
    window->Close();
  else
    page->SetActive(false);
}

}  // namespace lumvero
