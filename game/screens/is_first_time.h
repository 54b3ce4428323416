#pragma once
// IsFirstTime: marks an object shown only in the game's first run; elsewhere it removes its
// object when the scene starts.
#include "sdk/engine/core/game_object.h"

namespace lumvero {

class IsFirstTime : public engine::Component {
 public:
  void Start() override;
};

}  // namespace lumvero
