#include "game/screens/rotation_daily_reward_light.h"

#include "sdk/engine/core/rect_transform.h"

namespace lumvero {

void RotationDailyRewardLight::Update() { transform().rotationZ += kDegreesPerFrame; }

}  // namespace lumvero
