#include "game/progress/coin_collect_animator.h"

#include <stdexcept>

#include "game/progress/wallet.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/core/scene.h"

namespace lumvero {

void CoinCollectAnimator::Play() {
  auto* animator = GetComponent<engine::Animator>();
  if (!animator) throw std::runtime_error("CoinCollectAnimator on \"" + name() + "\" has no Animator");
  wallet::PlayCoins(*animator, engine::SceneManager::GetActiveScene().buildIndex());
}

}  // namespace lumvero
