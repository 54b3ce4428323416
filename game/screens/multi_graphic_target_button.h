#pragma once
// MultiGraphicTargetButton: tints several images with the normal or disabled colour of a button.
#include <vector>

#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/ui.h"

namespace lumvero {

class MultiGraphicTargetButton : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Image>> targets;

  // Tints every target once, by the button's state now; later changes need another call.
  void SetIntractable(const engine::Button& button);

  void Start() override;  // with the button on its own object
};

}  // namespace lumvero
