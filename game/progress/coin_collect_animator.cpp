#include "game/progress/coin_collect_animator.h"

#include <stdexcept>

#include "game/content/scene_names.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/scene.h"

namespace lumvero {

void CoinCollectAnimator::Play() {
  auto* animator = GetComponent<engine::Animator>();
  if (!animator) throw std::runtime_error("CoinCollectAnimator on \"" + name() + "\" has no Animator");
  animator->SetInteger(kSceneInteger, engine::SceneManager::GetActiveScene().buildIndex());
  animator->SetTrigger(kCoinTrigger);
}

}  // namespace lumvero
