#pragma once
// NextLevel: a developer shortcut for checking card content: starts the card after the active
// one in place and types all of its answer but the last letter.
#include "sdk/engine/core/game_object.h"

namespace lumvero {

class Lumvero;

class NextLevel : public engine::Component {
 public:
  // On the last level there is no next card: a warning is logged and nothing changes.
  void OnClick(Lumvero& game);
};

}  // namespace lumvero
