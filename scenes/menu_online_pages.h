#pragma once
// The main menu's online side, built as an editor would lay it out: the service client with its
// request queue, the invitation system with its pages (friend's code, payout, progress offer,
// prize, penalty, the service's message, the update notice and its button), the daily reward
// notice with its claim button, and the "move my progress" page opened from the settings.
#include <functional>
#include <string>

#include "game/play/function_handler.h"
#include "game/screens/action_alert.h"
#include "game/screens/alert.h"
#include "game/service/i_notice.h"
#include "game/service/invitation_system.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"

namespace lumvero::scenes {

// Lets the service flows open an alert window of the scene: an ActionAlert's action button runs
// the call given by SetAction.
class AlertNotice : public engine::Component, public INotice {
 public:
  engine::Ref<Alert> alert;
  engine::Ref<engine::Text> amount;  // pages of a prize or penalty

  void SetContent(const std::string& content) override;
  void SetAmount(const std::string& text) override;
  void Show() override;
  void Close() override;
  void SetAction(std::function<void()> call) override;
};

// The pages under `canvas` (above the menu and its tour) and the settings window's button to
// the transfer page; the handler answers their buttons, and they talk to `server`. Returns the
// invitation system.
InvitationSystem& AddOnlinePages(engine::GameObject& canvas, Alert& settings, FunctionHandler& handler, Server& server);

}  // namespace lumvero::scenes
