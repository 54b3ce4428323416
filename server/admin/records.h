#pragma once
// The records an operator writes, from the command line or the console: prizes, penalties and
// progress offers for a device, and the version and donation settings. Each check returns ""
// or what is wrong; each write runs inside the caller's transaction.
#include <cstdint>
#include <optional>
#include <string>

#include "server/storage/database.h"

namespace service {

struct ActionOrder {
  std::string kind;  // "prize", "penalty" or "offer"
  std::string device;
  std::string message;
  std::int64_t coins = 0;  // prize and penalty: 1 .. kMaxActionCoins
  std::int64_t level = 0;  // offer: 1 .. 1,000,000
  std::int64_t money = 0;  // offer: 0 .. kMaxActionCoins
};
constexpr std::int64_t kMaxActionCoins = 1'000'000'000;

std::string CheckAction(const ActionOrder& order);
// Queues the action for the device's next synchronisation; its id, or nullopt when no such device.
std::optional<std::int64_t> QueueAction(Connection& c, const ActionOrder& order, std::int64_t now);
// "action 123: 50 coins, \"message\"" (an offer: "level 12, 400 coins"), for the audit trail.
std::string DescribeAction(const ActionOrder& order, std::int64_t id);

struct VersionSetting {
  std::string newest;                  // a dotted version such as 1.3 or 1.2.10
  std::optional<bool> force;           // unchanged when absent
  std::optional<std::string> message;  // unchanged when absent
};
std::string CheckVersion(const VersionSetting& v);
void SetVersion(Connection& c, const VersionSetting& v);

struct DonationSetting {
  bool active = false;
  std::optional<std::string> link;  // an http(s) address; unchanged when absent
};
std::string CheckDonation(const DonationSetting& d);
void SetDonation(Connection& c, const DonationSetting& d);

// A value of the settings table, or fallback.
std::string Setting(Connection& c, const std::string& name, const std::string& fallback = "");

}  // namespace service
