// The console's changes: each runs with its audit row in one transaction.
#include "server/admin/audit.h"
#include "server/admin/daily_admin.h"
#include "server/admin/operators.h"
#include "server/admin/records.h"
#include "server/console/views.h"
#include "server/core/stored_settings.h"
#include "server/core/clock.h"

namespace service::console {
namespace {

std::string Text(const Form& f, const std::string& name, std::size_t maxBytes = 256) {
  return f.Has(name) ? f.OptionalText(name, maxBytes) : "";
}

// A whole number field; nullopt when absent, empty or not one within [min, max].
std::optional<std::int64_t> Number(const Form& f, const std::string& name, std::int64_t min, std::int64_t max) {
  if (!f.Has(name)) return std::nullopt;
  try {
    return f.Int(name, min, max);
  } catch (const BadInput&) {
    return std::nullopt;
  }
}

AuditEntry Entry(const Visit& v, const std::string& what, const std::string& subject, std::string before,
                 std::string after) {
  return {v.now, v.session.operatorName, what, subject, std::move(before), std::move(after)};
}

}  // namespace

Answer GrantAction(const Visit& v) {
  ActionOrder order{Text(v.form, "kind", 16), Text(v.form, "id", 128), Text(v.form, "message", 1000), 0, 0, 0};
  if (order.kind == "offer") {
    order.level = Number(v.form, "level", 1, 1'000'000).value_or(0);
    order.money = Number(v.form, "money", 0, kMaxActionCoins).value_or(-1);
  } else {
    order.coins = Number(v.form, "coins", 1, kMaxActionCoins).value_or(0);
  }
  if (const std::string wrong = CheckAction(order); !wrong.empty()) return Refused(v, 400, wrong);
  const auto id = v.db.Transaction([&](Connection& c) {
    auto queued = QueueAction(c, order, v.now);
    if (queued) WriteAudit(c, Entry(v, order.kind, order.device, "", DescribeAction(order, *queued)));
    return queued;
  });
  if (!id) return Refused(v, 404, "There is no player with this device id.");
  return {303, "",
          "/player?id=" + QueryValue(order.device) + "&done=" + QueryValue(order.kind + " " + std::to_string(*id))};
}

Answer SaveVersion(const Visit& v) {
  VersionSetting s{Text(v.form, "newest", 32), v.form.Has("force"), Text(v.form, "message", 1000)};
  if (const std::string wrong = CheckVersion(s); !wrong.empty()) return Refused(v, 400, wrong);
  v.db.Transaction([&](Connection& c) {
    const std::string before =
        Setting(c, stored::kNewestVersion) + (Setting(c, stored::kForceUpdate) == "1" ? " forced" : "");
    SetVersion(c, s);
    WriteAudit(c, Entry(v, "version", stored::kNewestVersion, before, s.newest + (*s.force ? " forced" : "")));
  });
  return {303, "", "/settings"};
}

Answer SaveDonation(const Visit& v) {
  const std::string active = Text(v.form, "active", 8);
  if (active != "on" && active != "off") return Refused(v, 400, "The donation button is on or off.");
  DonationSetting d{active == "on", Text(v.form, "link", 1000)};
  if (const std::string wrong = CheckDonation(d); !wrong.empty()) return Refused(v, 400, wrong);
  v.db.Transaction([&](Connection& c) {
    const std::string before =
        (Setting(c, stored::kDonationActive) == "1" ? "on " : "off ") + Setting(c, stored::kDonationLink);
    SetDonation(c, d);
    WriteAudit(c, Entry(v, "donation", "donation", before, active + " " + *d.link));
  });
  return {303, "", "/settings"};
}

Answer ScheduleDailyPost(const Visit& v) {
  const std::int64_t day = DayOfDate(Text(v.form, "date", 16));
  if (day < 0) return Refused(v, 400, "The date is a day of the calendar, YYYY-MM-DD.");
  const auto number = Number(v.form, "riddle", 1, 1'000'000'000);
  if (!number) return Refused(v, 400, "The riddle is the number of one in the pool.");
  const bool known =
      v.db.Transaction([&](Connection& c) { return ScheduleRiddle(c, day, *number, v.session.operatorName, v.now); });
  if (!known) return Refused(v, 404, "There is no riddle of this number in the pool.");
  return {303, "", "/daily"};
}

Answer AddOperatorPost(const Visit& v) {
  const std::string name = Text(v.form, "name", 64);
  const auto role = ParseRole(Text(v.form, "role", 16));
  const std::string password = Text(v.form, "password", 1024);
  if (!IsOperatorName(name)) return Refused(v, 400, "An operator's name is 1 to 64 letters, digits, '.', '_' or '-'.");
  if (!role) return Refused(v, 400, "The role is viewer, support or admin.");
  if (const std::string wrong = CheckPassword(password); !wrong.empty()) return Refused(v, 400, wrong);
  const std::string hash = HashPassword(password);
  const bool added = v.db.Transaction([&](Connection& c) {
    if (!AddOperator(c, name, *role, v.now)) return false;
    SetOperatorPassword(c, name, hash);
    WriteAudit(c, Entry(v, "operator add", name, "", RoleName(*role)));
    return true;
  });
  if (!added) return Refused(v, 409, "There is already an operator of this name.");
  return {303, "", "/operators"};
}

Answer ChangeOperatorPost(const Visit& v) {
  const std::string name = Text(v.form, "name", 64);
  const auto role = ParseRole(Text(v.form, "role", 16));
  if (!role) return Refused(v, 400, "The role is viewer, support or admin.");
  if (name == v.session.operatorName) return Refused(v, 400, "Another admin must change your own role.");
  const bool changed = v.db.Transaction([&](Connection& c) {
    auto before = FindOperator(c, name);
    if (!before || !SetOperatorRole(c, name, *role)) return false;
    WriteAudit(c, Entry(v, "operator role", name, RoleName(before->role), RoleName(*role)));
    return true;
  });
  if (!changed) return Refused(v, 404, "There is no such operator.");
  return {303, "", "/operators"};
}

Answer RemoveOperatorPost(const Visit& v) {
  const std::string name = Text(v.form, "name", 64);
  if (name == v.session.operatorName) return Refused(v, 400, "Another admin must remove your own account.");
  const bool removed = v.db.Transaction([&](Connection& c) {
    auto before = FindOperator(c, name);
    if (!before || !RemoveOperator(c, name)) return false;
    WriteAudit(c, Entry(v, "operator remove", name, RoleName(before->role), ""));
    return true;
  });
  if (!removed) return Refused(v, 404, "There is no such operator.");
  return {303, "", "/operators"};
}

}  // namespace service::console
