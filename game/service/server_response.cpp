/*
 * Fills the reply records from the service's JSON. Each Read lets BaseResponse take the shared
 * fields first and then picks its own by key. ServerResponse gathers several partial replies, each
 * under a key of its own, so one exchange can carry many answers.
 */
#include "game/service/server_response.h"

#include "sdk/engine/json.h"

#include <cstdlib>

namespace lumvero {

void ServerResponse::CheckVersion::Read(const engine::Json& j) {
  BaseResponse::Read(j);
  // The version may come as a number or as text, and either form fills both members. The text
  // "1.3.2" is kept whole while version_code becomes 1.3, because strtof stops at the second
  // point; text that starts with no number gives 0. A missing key or a value of another type
  // changes neither.
  auto it = j.find("version_code");
  if (it != j.end()) {
    if (it->is_number()) {
      // The float is for version_code alone: 1.3 as a float is about 1.29999995, so the text is
      // taken from the JSON number instead.
      version_code = it->get<float>();
      version_text = it->dump();  // the shortest text of the number: 1.3 stays "1.3"
    } else if (it->is_string()) {
      version_text = it->get<std::string>();
      version_code = std::strtof(version_text.c_str(), nullptr);
    }
  }
  engine::ReadField(j, "force_update", force_update);
}

void ServerResponse::NewInvitationResponse::Read(const engine::Json& j) {
  BaseResponse::Read(j);
  engine::ReadField(j, "coins", coins);
}

void ServerResponse::CheckInvitationResponse::Read(const engine::Json& j) {
  BaseResponse::Read(j);
  engine::ReadField(j, "coins", coins);
  engine::ReadField(j, "person_count", person_count);
}

void ServerResponse::CheckDailyReward::Read(const engine::Json& j) {
  BaseResponse::Read(j);
  engine::ReadField(j, "coins", coins);
}

void ServerResponse::RegisterResponse::Read(const engine::Json& j) {
  BaseResponse::Read(j);
  engine::ReadField(j, "invitation_code", invitation_code);
  engine::ReadField(j, "invited", invited);
}

void ServerResponse::CheckCost::Read(const engine::Json& j) {
  BaseResponse::Read(j);
  engine::ReadField(j, "action_id", action_id);
  engine::ReadField(j, "coins", coins);
}

// Reads the same keys as CheckCost, so a change to either key in the service's reply concerns both
// records.
void ServerResponse::CheckPrize::Read(const engine::Json& j) {
  BaseResponse::Read(j);
  engine::ReadField(j, "action_id", action_id);
  engine::ReadField(j, "coins", coins);
}

void ServerResponse::Synchronize::Read(const engine::Json& j) {
  BaseResponse::Read(j);
  engine::ReadField(j, "action_id", action_id);
  engine::ReadField(j, "level_reached", level_reached);
  engine::ReadField(j, "money", money);
}

void ServerResponse::VideoAds::Read(const engine::Json& j) {
  BaseResponse::Read(j);
  engine::ReadField(j, "remained", remained);
}

void ServerResponse::DonationSetting::Read(const engine::Json& j) {
  BaseResponse::Read(j);
  engine::ReadField(j, "active", active);
  engine::ReadField(j, "link", link);
}

void ServerResponse::Read(const engine::Json& j) {
  BaseResponse::Read(j);
  engine::ReadField(j, "invite_response", invite_response);
  engine::ReadField(j, "check_version_response", check_version_response);
  engine::ReadField(j, "check_daily_reward_response", check_daily_reward_response);
  engine::ReadField(j, "check_prize_response", check_prize_response);
  engine::ReadField(j, "check_reprimand_response", check_reprimand_response);
  engine::ReadField(j, "synchronize_response", synchronize_response);
  engine::ReadField(j, "donation_setting", donation_setting);
}

}  // namespace lumvero
