#pragma once
// CoinCollectAnimator: plays the coin animation of the active scene through the animator beside it.
#include "sdk/engine/core/game_object.h"

namespace lumvero {

class CoinCollectAnimator : public engine::Component {
 public:
  // Animator integer "scene" = the active scene's build index, then trigger "action".
  // False, with nothing played, when no animator is beside it.
  bool Play();
};

}  // namespace lumvero
