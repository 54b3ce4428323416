#pragma once
// OpenFailureToast: tells the player, in a toast, when a page could not be opened (no browser on
// the desktop, say), so that a tap on contact or donate never does nothing without a word.
#include "sdk/engine/core/game_object.h"

namespace lumvero {

class OpenFailureToast : public engine::Component {
 public:
  void Update() override;
};

}  // namespace lumvero
