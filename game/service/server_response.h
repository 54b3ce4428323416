#pragma once
// ServerResponse: the reply of "Synchronize" and the records nested in it; several of them are
// also whole replies of their own exchanges ("Register", "NewInvitation", "DailyReward",
// "HasVideoAdvertise"). Every record starts with the BaseResponse head.
#include <string>

#include "game/service/base_response.h"
#include "sdk/engine/json_fwd.h"

namespace lumvero {

struct ServerResponse : BaseResponse {
  struct CheckVersion : BaseResponse {
    // The newest version on offer. The service may send a number (1.3) or a version string
    // ("1.2.10"); `version_text` keeps its text so versions with two dots compare part by part.
    float version_code = 0.0f;
    std::string version_text;
    bool force_update = false;
    void Read(const engine::Json& j);
  };
  struct NewInvitationResponse : BaseResponse {
    int coins = 0;
    void Read(const engine::Json& j);
  };
  struct CheckInvitationResponse : BaseResponse {
    int coins = 0;
    int person_count = 0;
    void Read(const engine::Json& j);
  };
  struct CheckDailyReward : BaseResponse {
    int coins = 0;
    void Read(const engine::Json& j);
  };
  struct RegisterResponse : BaseResponse {
    std::string invitation_code;
    bool invited = false;
    void Read(const engine::Json& j);
  };
  struct CheckCost : BaseResponse {
    int action_id = 0;
    int coins = 0;
    void Read(const engine::Json& j);
  };
  struct CheckPrize : BaseResponse {
    int action_id = 0;
    int coins = 0;
    void Read(const engine::Json& j);
  };
  struct Synchronize : BaseResponse {
    int action_id = 0;
    int level_reached = 0;
    int money = 0;
    void Read(const engine::Json& j);
  };
  struct VideoAds : BaseResponse {
    int remained = 0;
    void Read(const engine::Json& j);
  };
  struct DonationSetting : BaseResponse {
    bool active = false;
    std::string link;
    void Read(const engine::Json& j);
  };

  CheckInvitationResponse invite_response;
  CheckVersion check_version_response;
  CheckDailyReward check_daily_reward_response;
  CheckPrize check_prize_response;
  CheckCost check_reprimand_response;
  Synchronize synchronize_response;
  DonationSetting donation_setting;

  void Read(const engine::Json& j);
};

}  // namespace lumvero
