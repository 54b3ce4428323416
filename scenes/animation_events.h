#pragma once
// Stand-ins for the animation events an editor would put on the play scene's animations.
#include "sdk/engine/animator.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"

namespace lumvero {
class FunctionHandler;
}

namespace lumvero::scenes {

// When the coin animation that the trigger "action" starts has run, the wallet labels count to
// the balance (the wallet refresh handler).
class CoinAnimationEvents : public engine::Component {
 public:
  engine::Ref<engine::Animator> coins;
  engine::Ref<FunctionHandler> handler;
  double length = 1.0;  // seconds the coin animation runs

  void Update() override;

 private:
  int seen_ = 0;
};

}  // namespace lumvero::scenes
