#include "server/admin/records.h"

#include <cctype>

#include "server/core/form.h"
#include "server/core/random.h"
#include "server/core/stored_settings.h"

namespace service {
namespace {

void Put(Connection& c, const std::string& name, const std::string& value) {
  c.Exec("INSERT INTO settings (name, value) VALUES ($1, $2) ON CONFLICT (name) DO UPDATE SET value = excluded.value",
         {name, value});
}

// Whole numbers joined by single dots: "1", "1.3", "1.2.10".
bool IsDottedVersion(const std::string& v) {
  if (v.empty() || v.size() > 32 || v.front() == '.' || v.back() == '.') return false;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '.' ? v[i + 1] == '.' : !std::isdigit(static_cast<unsigned char>(v[i]))) return false;
  }
  return true;
}

}  // namespace

std::string CheckAction(const ActionOrder& o) {
  if (o.kind != "prize" && o.kind != "penalty" && o.kind != "offer") return "unknown action " + o.kind;
  if (o.device.empty()) return "--device is needed";
  if (!IsValidUtf8(o.message) || o.message.size() > 1000) return "--message must be UTF-8, at most 1000 bytes";
  if (o.kind == "offer") {
    if (o.level < 1 || o.level > 1'000'000) return "--level must be 1 .. 1000000";
    if (o.money < 0 || o.money > kMaxActionCoins) return "--money must be 0 .. 1000000000";
  } else if (o.coins < 1 || o.coins > kMaxActionCoins) {
    return "--coins must be 1 .. 1000000000";
  }
  return "";
}

std::optional<std::int64_t> QueueAction(Connection& c, const ActionOrder& o, std::int64_t now) {
  if (c.Exec("SELECT 1 FROM devices WHERE unique_id = $1", {o.device}).rows.empty()) return std::nullopt;
  const std::int64_t id = RandomActionId();
  const bool offer = o.kind == "offer";
  c.Exec(
      "INSERT INTO actions (action_id, unique_id, kind, coins, level_reached, money, message, created_at)"
      " VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
      {id, o.device, o.kind, offer ? 0 : o.coins, offer ? o.level : 0, offer ? o.money : 0, o.message, now});
  return id;
}

std::string DescribeAction(const ActionOrder& o, std::int64_t id) {
  std::string text = "action " + std::to_string(id) + ": ";
  text += o.kind == "offer" ? "level " + std::to_string(o.level) + ", " + std::to_string(o.money) + " coins"
                            : std::to_string(o.coins) + " coins";
  if (!o.message.empty()) text += ", \"" + o.message + "\"";
  return text;
}

std::string CheckVersion(const VersionSetting& v) {
  if (!IsDottedVersion(v.newest)) return "--newest needs a version number such as 1.3 or 1.2.10";
  if (v.message && !IsValidUtf8(*v.message)) return "--message must be UTF-8";
  return "";
}

void SetVersion(Connection& c, const VersionSetting& v) {
  Put(c, stored::kNewestVersion, v.newest);
  if (v.force) Put(c, stored::kForceUpdate, *v.force ? "1" : "0");
  if (v.message) Put(c, stored::kUpdateMessage, *v.message);
}

std::string CheckDonation(const DonationSetting& d) {
  if (!d.link) return "";
  if (!d.link->empty() && d.link->rfind("https://", 0) != 0 && d.link->rfind("http://", 0) != 0)
    return "--link needs an http(s) address";
  if (!IsValidUtf8(*d.link)) return "--link must be UTF-8";
  return "";
}

void SetDonation(Connection& c, const DonationSetting& d) {
  Put(c, stored::kDonationActive, d.active ? "1" : "0");
  if (d.link) Put(c, stored::kDonationLink, *d.link);
}

std::string Setting(Connection& c, const std::string& name, const std::string& fallback) {
  auto rows = c.Exec("SELECT value FROM settings WHERE name = $1", {name}).rows;
  return rows.empty() ? fallback : rows[0].Text(0);
}

}  // namespace service
