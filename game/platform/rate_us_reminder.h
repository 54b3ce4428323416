#pragma once
// RateUsReminder: on the object of the rate-us alert. Once per device, on the first visit of its
// scene after the player has reached level 4, the alert opens 5 seconds into the visit.
#include "game/progress/i_window.h"
#include "sdk/engine/core/game_object.h"

namespace lumvero {

class RateUsReminder : public engine::Component {
 public:
  static constexpr double kDelay = 5.0;
  static constexpr int kLastLevelWithout = 3;

  engine::Ref<IWindow> window;  // where the alert opens; the object's own window when unset

  void Start() override;

 private:
  void ShowReminder();
};

}  // namespace lumvero
