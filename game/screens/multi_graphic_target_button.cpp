/*
 * Copies the button's normal or disabled colour onto each set target once, at start; without a
 * button the images keep their own colours.
 */
#include "game/screens/multi_graphic_target_button.h"

namespace lumvero {

void MultiGraphicTargetButton::Start() {
  if (auto* button = GetComponent<engine::Button>()) SetIntractable(*button);
}

void MultiGraphicTargetButton::SetIntractable(const engine::Button& button) {
  const engine::Color tint = button.interactable ? button.normalColor : button.disabledColor;
  for (auto& image : targets)
    if (image) image->color = tint;
}

}  // namespace lumvero
