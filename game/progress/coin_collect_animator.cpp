#include "game/progress/coin_collect_animator.h"

#include "game/content/scene_names.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/scene.h"

namespace lumvero {

bool CoinCollectAnimator::Play() {
  auto* animator = GetComponent<engine::Animator>();
  if (!animator) return false;
  animator->SetInteger(kSceneInteger, engine::SceneManager::GetActiveScene().buildIndex());
  animator->SetTrigger(kCoinTrigger);
  return true;
}

}  // namespace lumvero
