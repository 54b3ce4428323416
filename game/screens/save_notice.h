#pragma once
// SaveNotice: tells the player, once a run when the menu starts, that this run's progress cannot
// be saved (a dialog: play without saving, or quit), or that a damaged saved game was put aside
// and a new one started (a notice).
#include "game/screens/alert.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"

namespace lumvero {

class SaveNotice : public engine::Component {
 public:
  engine::Ref<Alert> notKeptPage;  // its buttons call the two handlers below
  engine::Ref<Alert> recoveredPage;

  void Start() override;
  void OnClickPlayWithoutSaving();
  void OnClickQuit();

  static bool told;  // shown this run already
};

}  // namespace lumvero
