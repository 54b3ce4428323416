#pragma once
// AnimationHelper: sets named animator flags on its own object, such as "open" on pages.
#include <string>

#include "sdk/engine/animator.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"

namespace lumvero {

class AnimationHelper : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;  // its own object's, taken when the scene starts

  void SetBoolTrue(const std::string& parameter);
  void SetBoolFalse(const std::string& parameter);

  void Awake() override;

 private:
  engine::Animator* Target();
};

}  // namespace lumvero
