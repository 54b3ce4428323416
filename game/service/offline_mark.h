#pragma once
// OfflineMark: shows its mark while the device has no network or the game service could not be
// reached by the last exchange, and hides it once an exchange is answered again.
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"

namespace lumvero {

class OfflineMark : public engine::Component {
 public:
  engine::Ref<engine::GameObject> mark;  // set in the scene; a child, so that this one keeps running

  // True while the mark should show.
  static bool Offline();
  void Update() override;
};

}  // namespace lumvero
