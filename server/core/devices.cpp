// Registration, invitations, synchronisation and the settling of service actions.
#include <algorithm>
#include <cctype>

#include "server/core/handlers.h"
#include "server/core/random.h"
#include "server/core/stored_settings.h"

namespace service {
namespace {

constexpr std::size_t kCodeLength = 6;
constexpr std::int64_t kMaxMoney = 1'000'000'000;
constexpr std::int64_t kMaxLevel = 1'000'000;

struct DeviceInfo {
  std::string uniqueId, versionCode, model, name, os, processor, store;
};

// A missing unique_id throws BadInput; the other fields are optional and come out as empty text
// when absent.
DeviceInfo ReadDeviceInfo(const Form& f) {
  return {f.UniqueId(),
          f.OptionalText("version_code", 32),
          f.OptionalText("device_model"),
          f.OptionalText("device_name"),
          f.OptionalText("os"),
          f.OptionalText("processor_type"),
          f.OptionalText("store", 64)};
}

// Inserts the device with a fresh invitation code unless it exists; returns its row
// (invitation_code, invited_by).
Row EnsureDevice(Connection& c, const DeviceInfo& d, std::int64_t now) {
  // The code comes back from the SELECT, so a new device takes two passes: the first inserts, the
  // second reads. An insert skipped by a conflict changes nothing; the next pass then finds the
  // row another request made, or tries again with a new code.
  for (int attempt = 0; attempt < 20; ++attempt) {
    auto found = c.Exec("SELECT invitation_code, invited_by FROM devices WHERE unique_id = $1", {d.uniqueId});
    if (!found.rows.empty()) return found.rows[0];
    c.Exec("INSERT INTO devices (unique_id, invitation_code, version_code, device_model, device_name, os,"
           " processor_type, store, created_at, last_seen) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $9)"
           " ON CONFLICT DO NOTHING",
           {d.uniqueId, RandomCode(kCodeLength), d.versionCode, d.model, d.name, d.os, d.processor, d.store, now});
  }
  throw std::runtime_error("no free invitation code");
}

// A device that registers again has lost its saved game (a damaged store, a new install): the
// progress the service holds for it beyond a fresh start comes back as a progress offer, shown at
// its next synchronisation; one offer at a time.
void OfferKeptProgress(Connection& c, const std::string& id, std::int64_t now) {
  auto kept = c.Exec("SELECT money, level_reached FROM devices WHERE unique_id = $1", {id});
  if (kept.rows.empty()) return;
  const std::int64_t money = kept.rows[0].Int(0), level = kept.rows[0].Int(1);
  if (level <= 1 && money <= 100) return;
  if (!c.Exec("SELECT 1 FROM actions WHERE unique_id = $1 AND kind = 'offer' AND state = 'pending'", {id}).rows.empty())
    return;
  c.Exec("INSERT INTO actions (action_id, unique_id, kind, level_reached, money, created_at)"
         " VALUES ($1, $2, 'offer', $3, $4, $5)",
         {RandomActionId(), id, level, money, now});
}

Json Register(Context& x) {
  DeviceInfo d = ReadDeviceInfo(x.form);
  return x.db.Writes([&](Connection& c) {
    if (IsRegistered(c, d.uniqueId)) OfferKeptProgress(c, d.uniqueId, x.now);
    Row row = EnsureDevice(c, d, x.now);
    c.Exec("UPDATE devices SET version_code = $2, device_model = $3, device_name = $4, os = $5,"
           " processor_type = $6, store = $7, last_seen = $8 WHERE unique_id = $1",
           {d.uniqueId, d.versionCode, d.model, d.name, d.os, d.processor, d.store, x.now});
    Json reply = Base(true);
    reply["invitation_code"] = row.Text(0);
    reply["invited"] = !row.IsNull(1);
    return reply;
  });
}

// Codes are typed by people: spaces around them and lower case are forgiven.
std::string NormalizeCode(std::string code) {
  // Spaces inside the code go too: " ab3 k9z" becomes "AB3K9Z", in the upper case RandomCode draws
  // from. The lambdas take unsigned char because isspace and toupper are undefined for negative
  // values.
  code.erase(std::remove_if(code.begin(), code.end(), [](unsigned char ch) { return std::isspace(ch); }),
             code.end());
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char ch) { return std::toupper(ch); });
  return code;
}

Json NewInvitation(Context& x) {
  const std::string id = x.form.UniqueId();
  if (!x.form.Has("invitation_code")) throw BadInput("missing field invitation_code");
  const std::string code = NormalizeCode(x.form.OptionalText("invitation_code", 64));
  // The mark on the invitee and the invitations row belong together: with only the first, the
  // inviter would never be paid and the invitee could not try again.
  return x.db.Transaction([&](Connection& c) {
    auto refuse = [&](Text t) {
      Json r = Base(false, x.Say(t));
      r["coins"] = 0;
      return r;
    };
    auto me = c.Exec("SELECT invitation_code, invited_by FROM devices WHERE unique_id = $1", {id});
    if (me.rows.empty()) return refuse(Text::NotRegistered);
    if (!me.rows[0].IsNull(1)) return refuse(Text::InviteAlreadyUsed);
    // Tested before the lookup, which would find the player's own row and accept it as the
    // inviter.
    if (code == me.rows[0].Text(0)) return refuse(Text::InviteOwnCode);
    auto inviter = c.Exec("SELECT unique_id FROM devices WHERE invitation_code = $1", {code});
    if (code.empty() || inviter.rows.empty()) return refuse(Text::InviteUnknown);
    const std::string inviterId = inviter.rows[0].Text(0);
    // The IS NULL condition repeats the check above at the moment of writing, so of two requests
    // at once only one updates the row and the other gets InviteAlreadyUsed.
    if (c.Exec("UPDATE devices SET invited_by = $2 WHERE unique_id = $1 AND invited_by IS NULL", {id, inviterId})
            .affected != 1)
      return refuse(Text::InviteAlreadyUsed);
    // The inviter's coins are fixed here, so a later change of the setting leaves invitations
    // already made as they are.
    c.Exec("INSERT INTO invitations (invitee, inviter, coins, created_at) VALUES ($1, $2, $3, $4)",
           {id, inviterId, std::int64_t{x.settings.inviterCoins}, x.now});
    Json r = Base(true, x.Say(Text::InviteAccepted));
    r["coins"] = x.settings.inviteGiftCoins;
    return r;
  });
}

// The friends who joined and are not paid for yet; they are marked as told, so that
// InvitationsPaid clears exactly what the player was told about.
Json PendingInvitations(Connection& c, const std::string& id) {
  // Marking and reading in one statement makes the rows summed exactly the rows marked. Rows told
  // before but still unpaid come again: two unpaid at 50 coins give coins 100 and person_count 2
  // at each call until InvitationsPaid.
  auto rows = c.Exec("UPDATE invitations SET reported = 1 WHERE inviter = $1 AND paid = 0 RETURNING coins", {id}).rows;
  std::int64_t coins = 0;
  for (const Row& r : rows) coins += r.Int(0);
  const auto count = static_cast<std::int64_t>(rows.size());
  Json reply = Base(count > 0);
  reply["coins"] = coins;
  reply["person_count"] = count;
  return reply;
}

Json CheckInvitations(Context& x) {
  const std::string id = x.form.UniqueId();
  return x.db.Writes([&](Connection& c) { return PendingInvitations(c, id); });
}

Json InvitationsPaid(Context& x) {
  const std::string id = x.form.UniqueId();
  return x.db.Writes([&](Connection& c) {
    auto rows = c.Exec(
                     "UPDATE invitations SET paid = 1 WHERE inviter = $1 AND reported = 1 AND paid = 0"
                     " RETURNING coins",
                     {id})
                    .rows;
    std::int64_t coins = 0;
    for (const Row& r : rows) coins += r.Int(0);
    Json reply = Base(!rows.empty());
    reply["coins"] = coins;  // what was paid now; the game credits it
    return reply;
  });
}

Json VersionRecord(const std::map<std::string, std::string>& s) {
  auto newest = s.find(stored::kNewestVersion);
  Json r = Base(newest != s.end(), s.count(stored::kUpdateMessage) ? s.at(stored::kUpdateMessage) : "");
  // A version of one dot goes out as a number, as older clients read it; "1.2.10" as its text.
  if (newest == s.end())
    r["version_code"] = 0.0;
  else if (std::count(newest->second.begin(), newest->second.end(), '.') <= 1)
    r["version_code"] = std::stod(newest->second);
  else
    r["version_code"] = newest->second;
  r["force_update"] = s.count(stored::kForceUpdate) && s.at(stored::kForceUpdate) == "1";
  return r;
}

Json DonationRecord(const std::map<std::string, std::string>& s) {
  auto active = s.find(stored::kDonationActive);
  Json r = Base(active != s.end());
  r["active"] = active != s.end() && active->second == "1";
  r["link"] = s.count(stored::kDonationLink) ? s.at(stored::kDonationLink) : "";
  return r;
}

// The oldest pending action of each kind; rows of (action_id, kind, coins, level_reached,
// money, message), oldest first.
void AddActions(const std::vector<Row>& rows, Json& reply) {
  // Each kind starts as a false record with zeros, so the reply carries the same fields when
  // nothing is pending.
  Json prize = Base(false), penalty = Base(false), offer = Base(false);
  prize["action_id"] = penalty["action_id"] = offer["action_id"] = 0;
  prize["coins"] = penalty["coins"] = 0;
  offer["level_reached"] = offer["money"] = 0;
  bool havePrize = false, havePenalty = false, haveOffer = false;
  for (const Row& a : rows) {
    const std::string kind = a.Text(1);
    Json* target = nullptr;
    // Only the first row of a kind is taken. With prize 7, prize 9 and offer 8 pending in that
    // order, 7 and 8 go out; 9 follows once 7 is settled.
    if (kind == "prize" && !havePrize) target = &prize, havePrize = true;
    if (kind == "penalty" && !havePenalty) target = &penalty, havePenalty = true;
    if (kind == "offer" && !haveOffer) target = &offer, haveOffer = true;
    if (!target) continue;
    *target = Base(true, a.Text(5));
    (*target)["action_id"] = a.Int(0);
    if (kind == "offer") {
      (*target)["level_reached"] = a.Int(3);
      (*target)["money"] = a.Int(4);
    } else {
      (*target)["coins"] = a.Int(2);
    }
  }
  reply["check_prize_response"] = prize;
  reply["check_reprimand_response"] = penalty;
  reply["synchronize_response"] = offer;
}

// What a synchronisation reads besides the invitations, in one statement (one read on SQLite,
// one round trip on PostgreSQL): the settings, whether today's reward was taken, the pending
// actions.
struct SyncReads {
  std::map<std::string, std::string> settings;
  bool rewardTaken = false;
  std::vector<Row> actions;
};

// The first column tags which table a row came from; the zeros and empty texts pad the three
// SELECTs to the same eight columns.
SyncReads ReadForSync(Connection& c, const std::string& id, std::int64_t day) {
  auto rows = c.Exec(
      "SELECT 'setting', name, value, 0, 0, 0, 0, 0 FROM settings"
      " UNION ALL SELECT 'daily', '', '', 0, 0, 0, 0, 0 FROM daily_rewards WHERE unique_id = $1 AND day = $2"
      " UNION ALL SELECT 'action', kind, message, action_id, coins, level_reached, money, created_at FROM actions"
      " WHERE unique_id = $1 AND state = 'pending'",
      {id, day});
  SyncReads r;
  std::vector<std::pair<std::pair<std::int64_t, std::int64_t>, Row>> actions;
  for (Row& row : rows.rows) {
    const std::string what = row.Text(0);
    if (what == "setting") {
      r.settings[row.Text(1)] = row.Text(2);
    } else if (what == "daily") {
      r.rewardTaken = true;
    } else {
      Row action;
      // Reorders the union's columns into the layout AddActions reads by position; a change in
      // either place must be made in both.
      action.columns = {row.columns[3], row.columns[1], row.columns[4], row.columns[5], row.columns[6], row.columns[2]};
      actions.push_back({{row.Int(7), row.Int(3)}, std::move(action)});
    }
  }
  // UNION ALL promises no order. The key is created_at, then action_id, so actions of the same
  // second keep one order from sync to sync.
  std::sort(actions.begin(), actions.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& a : actions) r.actions.push_back(std::move(a.second));
  return r;
}

Json Synchronize(Context& x) {
  DeviceInfo d = ReadDeviceInfo(x.form);
  const std::int64_t money = x.form.Int("money", 0, kMaxMoney);
  const std::int64_t level = x.form.Int("level_reached", 1, kMaxLevel);
  const std::int64_t day = x.Today().day;
  // The writes first (they need not commit together); the rest is read after them.
  Json invitations = x.db.Writes([&](Connection& c) {
    // A device the service has lost (a fresh database) is registered again here.
    if (c.Exec("UPDATE devices SET money = $2, level_reached = $3, version_code = $4, last_seen = $5"
               " WHERE unique_id = $1",
               {d.uniqueId, money, level, d.versionCode, x.now})
            .affected == 0) {
      // The insert has no money or level_reached, so the update is repeated once the row exists.
      EnsureDevice(c, d, x.now);
      c.Exec("UPDATE devices SET money = $2, level_reached = $3 WHERE unique_id = $1", {d.uniqueId, money, level});
    }
    return PendingInvitations(c, d.uniqueId);
  });
  SyncReads reads = x.db.WithConnection([&](Connection& c) { return ReadForSync(c, d.uniqueId, day); });
  Json reply = Base(true);
  reply["invite_response"] = invitations;
  reply["check_version_response"] = VersionRecord(reads.settings);
  Json daily = Base(!reads.rewardTaken);
  // The reward is only announced: nothing here writes to daily_rewards, so each sync offers it
  // until a row for today exists.
  daily["coins"] = reads.rewardTaken ? 0 : x.settings.dailyRewardCoins;
  reply["check_daily_reward_response"] = daily;
  AddActions(reads.actions, reply);
  reply["donation_setting"] = DonationRecord(reads.settings);
  return reply;
}

Json Settle(Context& x, const char* state) {
  const std::int64_t id = x.form.Int("action_id", 1, 0x7fffffff);
  auto r = x.db.Writes([&](Connection& c) {
    // The state condition lets an action be settled once. A second call, or an unknown id, updates
    // no row and is answered with ActionSettled.
    return c.Exec("UPDATE actions SET state = $2, settled_at = $3 WHERE action_id = $1 AND state = 'pending'",
                  {id, std::string(state), x.now});
  });
  return r.affected == 1 ? Base(true) : Base(false, x.Say(Text::ActionSettled));
}

Json MarkAsUsed(Context& x) { return Settle(x, "used"); }
Json MarkAsCancel(Context& x) { return Settle(x, "cancelled"); }

}  // namespace

void AddDeviceHandlers(std::map<std::string, Handler>& t) {
  t["Register"] = Register;
  t["NewInvitation"] = NewInvitation;
  t["CheckInvitations"] = CheckInvitations;
  t["InvitationsPaid"] = InvitationsPaid;
  t["Synchronize"] = Synchronize;
  t["MarkAsUsed"] = MarkAsUsed;
  t["MarkAsCancel"] = MarkAsCancel;
}

}  // namespace service
