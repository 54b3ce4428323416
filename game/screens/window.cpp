#include "game/screens/window.h"

#include "game/content/scene_names.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/core/log.h"

namespace lumvero {

void Window::Show() {
  for (auto* animator : GetComponentsInChildren<engine::Animator>()) animator->SetTrigger(kActionTrigger);
  if (auto* button = GetComponentInChildren<CloseButton>()) button->closed = false;
}

void Window::Close() {
  if (closeButton)
    closeButton->Close();
  else
    engine::Debug::LogWarning("Window \"" + name() + "\" has no close button");
}

}  // namespace lumvero
