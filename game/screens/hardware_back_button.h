#pragma once
// HardwareBackButton: the phone's back key. It closes every open popup; with none open it goes
// one screen back, or offers the exit dialog in the menu and the play scene. Exit() leaves the
// game a second later.
#include "game/screens/close_button.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"

namespace lumvero {

class HardwareBackButton : public engine::Component {
 public:
  static constexpr double kExitDelay = 1.0;  // seconds from Exit to quitting

  engine::Ref<CloseButton> exitSceneCloseButton;  // the exit dialog's close button
  engine::Ref<engine::Animator> exitAnimator;     // trigger "exit": the leaving animation

  // The back step: what one press of the back key does.
  void Back();
  // The exit dialog's confirm button: the exit sound and animation now, the quit kExitDelay later.
  void Exit();
  void DelayedExit();

  void Update() override;
};

}  // namespace lumvero
