#pragma once
// FreeDailyReward: the daily reward's claim button. It asks the service for the reward; the
// service decides whether one is due and what it is worth.
#include <functional>
#include <string>

#include "game/service/i_daily_reward.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "game/service/server.h"
#include "sdk/engine/ui.h"

namespace lumvero {

class FreeDailyReward : public engine::Component, public IDailyReward {
 public:
  static constexpr const char* kNotRegisteredToast = "player not registered...";

  engine::Ref<engine::Button> button;  // set in the scene: the claim button
  engine::Ref<Server> server;          // the scene's, set in the scene

  const std::string& DailyRewardUrl() const override { return dailyRewardUrl_; }
  void set_DailyRewardUrl(const std::string& url) override { dailyRewardUrl_ = url; }

  void OnClickDailyReward();
  // Sends the claim and disables the button until a reply that grants it.
  void DailyReward(const std::string& uniqueId, std::function<void(const std::string&)> action) override;
  void DailyRewardResponse(const std::string& response);

 private:
  std::string dailyRewardUrl_ = "DailyReward";
};

}  // namespace lumvero
