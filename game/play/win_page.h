#pragma once
// WinPage: a page opened when a level is won: its next-level button, its rating control and its
// celebration animation; and the remark about a level that the player may send from it.
#include <string>

#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"

namespace lumvero {

class AnimationHelper;
class RateQuestion;
class Server;

class WinPage : public engine::Component {
 public:
  static constexpr int kReportRequestCode = 2;

  engine::Ref<engine::GameObject> nextLevel;   // the next-level button
  engine::Ref<RateQuestion> rateQuestion;      // on the prize pages
  engine::Ref<AnimationHelper> animationHelper;  // its bool "open" runs the celebration
  engine::Ref<Server> server;                    // the scene's, set in the scene: remarks go there

  void HideNextLevelButton();
  void SetLevel(int level);
  void PlayAnimation();
  void StopAnimation();
  // Asks the player for a remark and sends it to the game service.
  void ReportLevel();
};

}  // namespace lumvero
