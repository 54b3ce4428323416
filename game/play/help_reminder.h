#pragma once
// HelpReminder: on the question page. After a quiet spell it opens a help window once and puts
// a copy of the question mark on top of the screen; every 30 s the question mark blinks with a
// sound while the question is open.
#include "sdk/engine/animator.h"
#include "sdk/engine/audio.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"

namespace lumvero {

class Alert;

class HelpReminder : public engine::Component {
 public:
  static constexpr double kFirstTimeDelay = 60;  // for a player who has not finished a level
  static constexpr double kDelay = 300;
  static constexpr double kRetry = 5;
  static constexpr double kBlinkInterval = 30;

  engine::ClipRef clip;                        // the blink sound
  engine::Ref<engine::Animator> questionMarkObject;  // blinks on the trigger "Action"
  engine::Prefab questionMarkTemplate;         // builds the question mark; the copy is made from it
  engine::Ref<engine::Animator> questionMark;  // the copy on top, while the help window is open
  engine::Ref<Alert> helpAlert;

  void ShowHelp();
  void HelpBlinkAnimation();
  void OnClose();

  void Start() override;

 private:
  bool QuestionOpen() const;
};

}  // namespace lumvero
