#include "scenes/animation_events.h"

#include "game/content/scene_names.h"
#include "game/play/function_handler.h"

namespace lumvero::scenes {

void CoinAnimationEvents::Update() {
  if (!coins) return;
  const int count = coins->TriggerCount(kCoinTrigger);
  if (count <= seen_) return;
  seen_ = count;
  Invoke("OnCoinsCollected", length, [this] {
    if (handler) handler->OnClickUpdateWallet();
  });
}

}  // namespace lumvero::scenes
