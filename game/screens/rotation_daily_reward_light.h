#pragma once
// RotationDailyRewardLight: turns its rectangle by a fixed step every frame (15 degrees a second
// at 30 frames a second).
#include "sdk/engine/core/game_object.h"

namespace lumvero {

class RotationDailyRewardLight : public engine::Component {
 public:
  static constexpr float kDegreesPerFrame = 0.5f;  // counter-clockwise
  void Update() override;
};

}  // namespace lumvero
