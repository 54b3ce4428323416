#include "game/service/free_daily_reward.h"

#include "game/platform/android_utility.h"
#include "game/progress/state.h"
#include "game/progress/store.h"
#include "game/progress/utility.h"
#include "game/service/claims.h"
#include "game/service/server.h"
#include "game/service/server_response.h"
#include "sdk/engine/application.h"
#include "sdk/engine/bind.h"
#include "sdk/engine/json.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/core/scene.h"

namespace lumvero {

void FreeDailyReward::OnClickDailyReward() {
  if (!Utility::HasInternet()) {
    AndroidUtility::ShowNoInternetToast();
    engine::Debug::Log("no internet");
    return;
  }
  if (!Utility::IsRegistered()) {
    AndroidUtility::ShowToast(kNotRegisteredToast);
    engine::Debug::Log("player is not registered.");
    return;
  }
  DailyReward(engine::SystemInfo::deviceUniqueIdentifier(), engine::Bind(*this, &FreeDailyReward::DailyRewardResponse));
}

void FreeDailyReward::DailyReward(const std::string& uniqueId, std::function<void(const std::string&)> action) {
  if (!Server::Reaches(server.get(), "FreeDailyReward", DailyRewardUrl())) return;
  // A claim: the reward is credited once, when its answer is settled, even after a restart.
  const bool sent = server->Claim(
      DailyRewardUrl(), std::vector<Pair>{Pair("unique_id", uniqueId)}, engine::Json{{"kind", claims::kDailyReward}},
      [action = std::move(action)](const std::string& reply, bool) {
        if (action) action(reply);
      },
      // The player is told and may claim again: the claim stays kept, and a repeat is
      // answered as the first.
      online::TellAnd(engine::Bind(*this, [](FreeDailyReward& self) {
        if (self.button) self.button->interactable = true;
      })));
  if (sent && button) button->interactable = false;
}

void FreeDailyReward::DailyRewardResponse(const std::string& response) {
  engine::Debug::Log(response);
  auto reply = engine::ReadRecord<ServerResponse::CheckDailyReward>(response);
  if (!reply) return;
  if (reply->status && button) button->interactable = true;
  AndroidUtility::ShowToast(reply->message);
}

}  // namespace lumvero
