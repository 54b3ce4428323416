#pragma once
// GameStartHelp: a one-time start help for a player who has never finished a level and has not
// found the way in 20 s after the play scene starts.
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/ui.h"

namespace lumvero {

class Alert;
class Questioner;

class GameStartHelp : public engine::Component {
 public:
  static constexpr double kDelay = 20;

  engine::Ref<Alert> help;
  engine::Ref<Questioner> questioner;
  engine::Ref<engine::Button> button;  // its click means the player has found the way in
  bool isOpened = false;

  void ShowHelp();

  void Start() override;
};

}  // namespace lumvero
