#pragma once
// RateQuestion: the rating control of the prize pages: button i gives the rate i + 1.
#include <vector>

#include "game/play/rate_button.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"

namespace lumvero {

class Server;

class RateQuestion : public engine::Component {
 public:
  engine::Ref<Server> server;
  std::vector<engine::Ref<RateButton>> buttons;
  int level = 0;  // set by the level controller when the prize page opens

  // Online: shows the chosen button alone as rated, locks every button and posts the rating.
  // Offline: keeps the rate under "level_<level>" and shows the no-internet toast.
  void SendQuestionRate(int rate);
};

}  // namespace lumvero
