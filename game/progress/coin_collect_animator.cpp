#include "game/progress/coin_collect_animator.h"

#include "game/progress/wallet.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/core/scene.h"

namespace lumvero {

bool CoinCollectAnimator::Play() {
  auto* animator = GetComponent<engine::Animator>();
  if (!animator) return false;
  wallet::PlayCoins(*animator, engine::SceneManager::GetActiveScene().buildIndex());
  return true;
}

}  // namespace lumvero
