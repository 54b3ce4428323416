#include "game/service/free_daily_reward.h"

#include "game/platform/android_utility.h"
#include "game/progress/state.h"
#include "game/progress/store.h"
#include "game/progress/utility.h"
#include "game/service/server.h"
#include "game/service/server_response.h"
#include "sdk/engine/application.h"
#include "sdk/engine/bind.h"
#include "sdk/engine/json.h"
#include "sdk/engine/log.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/scene.h"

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
  Server* server = engine::FindObjectOfType<Server>();
  if (!server || !server->GetHttp()) {
    engine::Debug::LogError("FreeDailyReward finds no service client; the claim is not sent");
    return;
  }
  server->Send(DailyRewardUrl(), std::vector<Pair>{Pair("unique_id", uniqueId)}, std::move(action),
               HttpPost::kNotImportant);
  if (button) button->interactable = false;
}

void FreeDailyReward::DailyRewardResponse(const std::string& response) {
  engine::Debug::Log(response);
  auto reply = engine::ReadRecord<ServerResponse::CheckDailyReward>(response);
  if (!reply) return;
  if (reply->status) {
    if (button) button->interactable = true;
    AndroidUtility::ShowToast(reply->message);
    if (reply->coins != 0) {
      if (Store* store = Store::GetInstance()) {
        store->PurchaseMoney(reply->coins);
      } else {
        engine::Debug::LogWarning("no wallet in the scene: the daily reward goes straight to the balance");
        engine::PlayerPrefs::Transaction([&] {
          State::CurrentMoney += reply->coins;
          State::SavePlayerPreferences();
        });
      }
      State::UpdateWallet();
    }
  } else {
    AndroidUtility::ShowToast(reply->message);
  }
}

}  // namespace lumvero
