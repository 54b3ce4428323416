#pragma once
// CoinCollectAnimator: plays the coin animation of the active scene through the animator beside it.
#include "sdk/engine/core/game_object.h"

namespace lumvero {

class CoinCollectAnimator : public engine::Component {
 public:
  // Animator integer "scene" = the active scene's build index, then trigger "action".
  // Throws std::runtime_error when no animator is beside it.
  void Play();
};

}  // namespace lumvero
