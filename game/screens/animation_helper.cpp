#include "game/screens/animation_helper.h"

#include "sdk/engine/core/log.h"

namespace lumvero {

void AnimationHelper::Awake() { animator = GetComponent<engine::Animator>(); }

// A page that was inactive when its scene started wakes late; its animator is taken on first use.
engine::Animator* AnimationHelper::Target() {
  if (!animator) animator = GetComponent<engine::Animator>();
  if (!animator) engine::Debug::LogWarning("no animator on " + name());
  return animator.get();
}

void AnimationHelper::SetBoolTrue(const std::string& parameter) {
  if (auto* a = Target()) a->SetBool(parameter, true);
}

void AnimationHelper::SetBoolFalse(const std::string& parameter) {
  if (auto* a = Target()) a->SetBool(parameter, false);
}

}  // namespace lumvero
