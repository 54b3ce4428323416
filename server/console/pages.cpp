// The console's pages that only read.
#include <cctype>
#include <ctime>
#include <map>

#include "server/admin/audit.h"
#include "server/admin/daily_admin.h"
#include "server/admin/records.h"
#include "server/console/views.h"
#include "server/core/clock.h"
#include "server/core/leaderboards.h"
#include "server/core/stored_settings.h"

namespace service::console {
namespace {

constexpr std::int64_t kDay = 24 * 60 * 60;

std::string Num(std::int64_t n) { return std::to_string(n); }

std::int64_t Count(Connection& c, const std::string& sql, const Params& params = {}) {
  return c.Exec(sql, params).rows.at(0).Int(0);
}

// The first second of the local calendar day of t.
std::int64_t StartOfDay(std::int64_t t) {
  const std::time_t tt = t;
  std::tm local{};
  localtime_r(&tt, &local);
  local.tm_hour = local.tm_min = local.tm_sec = 0;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

std::string PlayerLink(const std::string& id) {
  return "<a href=\"/player?id=" + QueryValue(id) + "\">" + Escape(id) + "</a>";
}

std::string Figure(const std::string& label, std::int64_t value, const std::string& id) {
  return "<div class=\"figure\" id=\"" + id + "\">" + Escape(label) + "<b>" + Num(value) + "</b></div>";
}

std::string Field(const Form& f, const std::string& name) { return f.Has(name) ? f.OptionalText(name, 256) : ""; }

}  // namespace

Answer Refused(const Visit& v, int status, const std::string& why) {
  return {status, v.Render("Refused", "<p class=\"error\" id=\"notice\">" + Escape(why) + "</p>")};
}

Answer Dashboard(const Visit& v) {
  const std::int64_t today = StartOfDay(v.now);
  const CalendarKeys keys = KeysOf(v.now);
  const std::int64_t week = today - (keys.day - keys.week) * kDay;
  const std::int64_t since = today - 13 * kDay;
  struct Figures {
    std::int64_t players, activeToday, activeWeek;
    std::vector<Row> joined;
  };
  const Figures f = v.db.WithConnection([&](Connection& c) {
    return Figures{Count(c, "SELECT COUNT(*) FROM devices"),
                   Count(c, "SELECT COUNT(*) FROM devices WHERE last_seen >= $1", {today}),
                   Count(c, "SELECT COUNT(*) FROM devices WHERE last_seen >= $1", {week}),
                   c.Exec("SELECT (created_at - $1) / $2, COUNT(*) FROM devices WHERE created_at >= $1"
                          " GROUP BY (created_at - $1) / $2",
                          {since, kDay})
                       .rows};
  });
  std::map<std::string, long> requests, errors;
  for (const auto& [key, n] : v.metrics.RequestCounts()) {
    requests[key.first] += n;
    if (key.second >= 400) errors[key.first] += n;
  }
  std::vector<std::pair<std::string, long>> requestBars(requests.begin(), requests.end());
  std::vector<std::pair<std::string, long>> errorBars;
  std::vector<std::vector<std::string>> rows;
  for (const auto& [endpoint, n] : requests) {
    errorBars.emplace_back(endpoint, errors[endpoint]);
    rows.push_back({Escape(endpoint), Num(n), Num(errors[endpoint])});
  }
  std::vector<std::pair<std::string, long>> joinedBars;
  for (int d = 0; d < 14; ++d) {
    long n = 0;
    for (const Row& r : f.joined)
      if (r.Int(0) == d) n = static_cast<long>(r.Int(1));
    joinedBars.emplace_back(Time(since + d * kDay).substr(0, 10), n);
  }
  std::string body = "<div class=\"figures\">" + Figure("Players registered", f.players, "players") +
                     Figure("Active today", f.activeToday, "active-today") +
                     Figure("Active this week", f.activeWeek, "active-week") + "</div>";
  body += "<h2>Requests by endpoint (since this process started)</h2>" + BarChart("Requests by endpoint", requestBars);
  body += "<h2>Errors by endpoint (status 400 and above)</h2>" + BarChart("Errors by endpoint", errorBars);
  body += Table({"endpoint", "requests", "errors"}, rows);
  body += "<h2>New players, last 14 days</h2>" + BarChart("New players by day", joinedBars);
  return {200, v.Render("Dashboard", body)};
}

Answer FindPlayers(const Visit& v) {
  const std::string q = Field(v.query, "q");
  std::string body =
      "<form method=\"get\" action=\"/players\"><label>Device id, invitation code or alias "
      "<input name=\"q\" id=\"q\" value=\"" +
      Escape(q) + "\"></label><button type=\"submit\" id=\"find\">Find</button></form>";
  if (!q.empty()) {
    std::string code = q;  // invitation codes are upper case
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string like;
    for (char c : q) {
      if (c == '%' || c == '_' || c == '\\') like += '\\';
      like += c;
    }
    const auto rows = v.db.WithConnection([&](Connection& c) {
      return c
          .Exec(
              "SELECT d.unique_id, d.invitation_code, COALESCE(p.alias_name, ''), d.level_reached, d.money,"
              " d.last_seen FROM devices d LEFT JOIN profiles p ON p.unique_id = d.unique_id"
              " WHERE d.unique_id = $1 OR d.invitation_code = $2 OR LOWER(p.alias_name) LIKE LOWER($3) ESCAPE '\\'"
              " ORDER BY d.last_seen DESC, d.unique_id LIMIT 50",
              {q, code, "%" + like + "%"})
          .rows;
    });
    std::vector<std::vector<std::string>> cells;
    for (const Row& r : rows)
      cells.push_back(
          {PlayerLink(r.Text(0)), Escape(r.Text(1)), UserText(r.Text(2)), Num(r.Int(3)), Num(r.Int(4)), Time(r.Int(5))});
    body += "<h2>" + Num(static_cast<std::int64_t>(rows.size())) + " found</h2>" +
            Table({"device", "invitation code", "alias", "level", "coins", "last seen"}, cells);
  }
  return {200, v.Render("Find a player", body)};
}

namespace {

std::string GrantForms(const Visit& v, const std::string& id) {
  const std::string device = HiddenField("id", id);
  const std::string message = "<label>Message <input name=\"message\" maxlength=\"1000\"></label>";
  std::string out = "<h2>Grant</h2>";
  // A prize or a penalty: an amount of coins and a message.
  const auto coinsForm = [&](const std::string& kind, const std::string& title, const std::string& button) {
    return PostForm("/player/action", v.session.csrf,
                    device + HiddenField("kind", kind) + "<strong>" + title +
                        "</strong><label>Coins <input name=\"coins\" type=\"number\" min=\"1\" required></label>" +
                        message + "<button type=\"submit\" id=\"grant-" + kind + "\">" + button + "</button>",
                    "grant");
  };
  out += coinsForm("prize", "Prize", "Grant the prize");
  out += coinsForm("penalty", "Penalty", "Take the coins");
  out += PostForm("/player/action", v.session.csrf,
                  device + HiddenField("kind", "offer") +
                      "<strong>Progress offer</strong><label>Level <input name=\"level\" type=\"number\" min=\"1\""
                      " required></label><label>Coins <input name=\"money\" type=\"number\" min=\"0\" required>"
                      "</label>" +
                      message + "<button type=\"submit\" id=\"grant-offer\">Offer this progress</button>",
                  "grant");
  return out;
}

}  // namespace

Answer PlayerPage(const Visit& v) {
  const std::string id = Field(v.query, "id");
  struct Seen {
    std::vector<Row> device, profile, invited, invitedBy, reports, actions;
    std::int64_t levels = 0, top = 0;
  };
  const Seen s = v.db.WithConnection([&](Connection& c) {
    Seen s;
    s.device = c.Exec(
                    "SELECT unique_id, invitation_code, COALESCE(invited_by, ''), version_code, device_model,"
                    " os, store, money, level_reached, created_at, last_seen FROM devices WHERE unique_id = $1",
                    {id})
                   .rows;
    if (s.device.empty()) return s;
    s.profile = c.Exec("SELECT alias_name, age, gender, phone_number FROM profiles WHERE unique_id = $1", {id}).rows;
    s.invited = c.Exec(
                     "SELECT invitee, coins, paid, created_at FROM invitations WHERE inviter = $1"
                     " ORDER BY created_at DESC LIMIT 100",
                     {id})
                    .rows;
    s.invitedBy = c.Exec("SELECT inviter, coins, created_at FROM invitations WHERE invitee = $1", {id}).rows;
    s.reports =
        c.Exec("SELECT level, message, at FROM reports WHERE unique_id = $1 ORDER BY at DESC LIMIT 50", {id}).rows;
    s.actions = c.Exec(
                     "SELECT action_id, kind, coins, level_reached, money, message, state, created_at,"
                     " COALESCE(settled_at, 0) FROM actions WHERE unique_id = $1 ORDER BY created_at DESC LIMIT 100",
                     {id})
                    .rows;
    const Row won =
        c.Exec("SELECT COUNT(*), COALESCE(MAX(level), 0) FROM level_reports WHERE unique_id = $1", {id}).rows.at(0);
    s.levels = won.Int(0);
    s.top = won.Int(1);
    return s;
  });
  if (s.device.empty()) return Refused(v, 404, "There is no player with this device id.");
  const Row& d = s.device[0];
  std::string body;
  if (v.query.Has("done")) body += "<p class=\"note\" id=\"notice\">Queued: " + Escape(Field(v.query, "done")) + "</p>";
  body += "<dl><dt>Device</dt><dd id=\"device\">" + Escape(d.Text(0)) + "</dd><dt>Invitation code</dt><dd>" +
          Escape(d.Text(1)) + "</dd><dt>Invited by</dt><dd>" + (d.Text(2).empty() ? "" : PlayerLink(d.Text(2))) +
          "</dd><dt>Level reached</dt><dd id=\"level\">" + Num(d.Int(8)) + "</dd><dt>Levels reported</dt><dd>" +
          Num(s.levels) + " (highest " + Num(s.top) + ")</dd><dt>Coins</dt><dd id=\"coins\">" + Num(d.Int(7)) +
          "</dd><dt>Version</dt><dd>" + Escape(d.Text(3)) + "</dd><dt>Device model</dt><dd>" + Escape(d.Text(4)) +
          " · " + Escape(d.Text(5)) + " · " + Escape(d.Text(6)) + "</dd><dt>Registered</dt><dd>" + Time(d.Int(9)) +
          "</dd><dt>Last seen</dt><dd>" + Time(d.Int(10)) + "</dd>";
  if (!s.profile.empty()) {
    const Row& p = s.profile[0];
    body += "<dt>Alias</dt><dd id=\"alias\">" + UserText(p.Text(0)) + "</dd><dt>Age</dt><dd>" + Num(p.Int(1)) +
            "</dd><dt>Gender</dt><dd>" + Escape(p.Text(2)) + "</dd>";
    if (v.Can(Role::Support)) body += "<dt>Phone</dt><dd id=\"phone\">" + Escape(p.Text(3)) + "</dd>";
  }
  body += "</dl>";
  if (v.Can(Role::Support)) body += GrantForms(v, id);
  std::vector<std::vector<std::string>> actions;
  for (const Row& r : s.actions)
    actions.push_back({Num(r.Int(0)), Escape(r.Text(1)), Num(r.Int(2)), Num(r.Int(3)), Num(r.Int(4)), UserText(r.Text(5)),
                       Escape(r.Text(6)), Time(r.Int(7)), r.Int(8) ? Time(r.Int(8)) : ""});
  body += "<h2>Prizes, penalties and offers</h2>" +
          Table({"id", "kind", "coins", "level", "offer coins", "message", "state", "queued", "settled"}, actions);
  std::vector<std::vector<std::string>> invited;
  for (const Row& r : s.invited)
    invited.push_back({PlayerLink(r.Text(0)), Num(r.Int(1)), r.Int(2) ? "yes" : "not yet", Time(r.Int(3))});
  for (const Row& r : s.invitedBy)
    body += "<p>Came with the code of " + PlayerLink(r.Text(0)) + " (" + Num(r.Int(1)) + " coins, " + Time(r.Int(2)) +
            ")</p>";
  body += "<h2>Friends invited</h2>" + Table({"friend", "coins", "paid", "when"}, invited);
  std::vector<std::vector<std::string>> reports;
  for (const Row& r : s.reports) reports.push_back({Num(r.Int(0)), UserText(r.Text(1)), Time(r.Int(2))});
  body += "<h2>Reports</h2>" + Table({"level", "message", "when"}, reports);
  body += "<p><a href=\"/audit?subject=" + QueryValue(id) + "\">This player's audit trail</a></p>";
  return {200, v.Render("Player", body)};
}

Answer Leaderboards(const Visit& v) {
  std::string board = Field(v.query, "board");
  if (board != "week" && board != "month") board = "day";
  const std::int64_t ago = v.query.Has("ago") ? v.query.Int("ago", 0, 1000) : 0;
  const CalendarKeys k = KeysOf(v.now);
  std::int64_t period = k.day - ago;
  std::string title = Time(v.now - ago * kDay).substr(0, 10);
  if (board == "week") {
    period = k.week - 7 * ago;
    title = "week from " + Time(StartOfDay(v.now) - (k.day - period) * kDay).substr(0, 10);
  } else if (board == "month") {
    const std::int64_t months = (k.month / 100) * 12 + (k.month % 100 - 1) - ago;
    period = (months / 12) * 100 + months % 12 + 1;
    title = Num(period / 100) + "-" + (period % 100 < 10 ? "0" : "") + Num(period % 100);
  }
  const auto rows = v.db.WithConnection([&](Connection& c) {
    return c
        .Exec(
            "SELECT r.unique_id, -r.neg_wins, -r.neg_top, COALESCE(p.alias_name, '') FROM leaderboard_rows r"
            " LEFT JOIN profiles p ON p.unique_id = r.unique_id WHERE r.board_key = $1"
            " ORDER BY r.neg_wins, r.neg_top, r.unique_id LIMIT 100",
            {BoardKey(board, period)})
        .rows;
  });
  std::string body = "<p>";
  for (const char* b : {"day", "week", "month"})
    body += std::string("<a href=\"/leaderboards?board=") + b + "\">" + (board == b ? "<strong>" : "") + b +
            (board == b ? "</strong>" : "") + "</a> ";
  body += "· <a href=\"/leaderboards?board=" + board + "&amp;ago=" + Num(ago + 1) + "\">earlier</a>";
  if (ago > 0) body += " · <a href=\"/leaderboards?board=" + board + "&amp;ago=" + Num(ago - 1) + "\">later</a>";
  body += "</p><h2>" + Escape(board) + ": " + Escape(title) + "</h2>";
  std::vector<std::vector<std::string>> cells;
  for (const Row& r : rows)
    cells.push_back({Num(static_cast<std::int64_t>(cells.size()) + 1), PlayerLink(r.Text(0)), UserText(r.Text(3)),
                     Num(r.Int(1)), Num(r.Int(2))});
  body += Table({"rank", "device", "alias", "levels won", "highest level"}, cells);
  return {200, v.Render("Leaderboards", body)};
}

Answer SettingsPage(const Visit& v) {
  struct Values {
    std::string newest, force, message, donation, link;
  };
  const Values s = v.db.WithConnection([](Connection& c) {
    return Values{Setting(c, stored::kNewestVersion), Setting(c, stored::kForceUpdate, "0"),
                  Setting(c, stored::kUpdateMessage), Setting(c, stored::kDonationActive, "0"),
                  Setting(c, stored::kDonationLink)};
  });
  std::string body = "<dl><dt>Newest version</dt><dd id=\"newest\">" + Escape(s.newest) +
                     "</dd><dt>Update forced</dt><dd>" + (s.force == "1" ? "yes" : "no") +
                     "</dd><dt>Update message</dt><dd>" + Escape(s.message) + "</dd><dt>Donation button</dt><dd>" +
                     (s.donation == "1" ? "on" : "off") + "</dd><dt>Donation link</dt><dd>" + Escape(s.link) +
                     "</dd></dl>";
  if (v.Can(Role::Admin)) {
    body += "<h2>Version</h2>" +
            PostForm("/settings/version", v.session.csrf,
                     "<label>Newest version <input name=\"newest\" required value=\"" + Escape(s.newest) +
                         "\"></label><label><input type=\"checkbox\" name=\"force\" value=\"1\"" +
                         (s.force == "1" ? " checked" : "") +
                         "> force the update</label><label>Message <input name=\"message\" value=\"" +
                         Escape(s.message) + "\"></label><button type=\"submit\" id=\"save-version\">Save</button>");
    body += "<h2>Donation</h2>" +
            PostForm("/settings/donation", v.session.csrf,
                     std::string("<label>Button <select name=\"active\"><option value=\"on\"") +
                         (s.donation == "1" ? " selected" : "") + ">on</option><option value=\"off\"" +
                         (s.donation == "1" ? "" : " selected") +
                         ">off</option></select></label><label>Link <input name=\"link\" value=\"" + Escape(s.link) +
                         "\"></label><button type=\"submit\" id=\"save-donation\">Save</button>");
  }
  return {200, v.Render("Version and donation", body)};
}

Answer DailyPage(const Visit& v) {
  constexpr std::int64_t kDaysShown = 28;
  static const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  const std::int64_t today = KeysOf(v.now).day;
  const auto days = v.db.WithConnection([&](Connection& c) { return RiddlesOfDays(c, today, kDaysShown); });
  std::vector<std::vector<std::string>> cells;
  for (const DayRiddle& d : days) {
    const std::string date = Escape(DateOfDay(d.day));
    cells.push_back(
        {d.day == today ? "<strong id=\"today\">" + date + "</strong> <span class=\"today\">today</span>" : date,
         kWeekdays[(d.day % 7 + 11) % 7], Num(d.riddle.number), d.scheduled ? "scheduled" : "pool",
         UserText(d.riddle.answer)});
  }
  std::string body =
      "<p>The riddle of each day from today for four weeks: one an operator scheduled, else the"
      " pool's turn.</p>";
  body += cells.empty() ? "<p class=\"none\">The pool has no riddles.</p>"
                        : Table({"date", "weekday", "riddle", "chosen", "answer"}, cells);
  if (v.Can(Role::Admin))
    body += "<h2>Schedule a riddle</h2>" +
            PostForm("/daily/schedule", v.session.csrf,
                     "<label>Date <input name=\"date\" type=\"date\" required value=\"" + Escape(DateOfDay(today)) +
                         "\"></label><label>Riddle <input name=\"riddle\" type=\"number\" min=\"1\" required>"
                         "</label><button type=\"submit\" id=\"schedule\">Schedule</button>");
  return {200, v.Render("Daily riddle", body)};
}

Answer BundlesPage(const Visit& v) {
  const auto rows = v.db.WithConnection([](Connection& c) {
    return c
        .Exec(
            "SELECT e.bundle, e.variant, e.name, e.extension, e.type, e.file_name, COALESCE(f.size, 0),"
            " COALESCE(f.sha256, '') FROM bundle_entries e LEFT JOIN bundle_files f ON f.file_name = e.file_name"
            " ORDER BY e.position")
        .rows;
  });
  std::vector<std::vector<std::string>> cells;
  for (const Row& r : rows)
    cells.push_back({Escape(r.Text(0)), Escape(r.Text(1)), Escape(r.Text(2)), Escape(r.Text(3)), Escape(r.Text(4)),
                     Escape(r.Text(5)), Num(r.Int(6)), "<code>" + Escape(r.Text(7).substr(0, 16)) + "…</code>"});
  const std::string body = "<p>Music bundles are added with <code>lumvero-service admin add-bundle</code>.</p>" +
                           Table({"bundle", "variant", "clip", "extension", "type", "file", "bytes", "SHA-256"}, cells);
  return {200, v.Render("Music bundles", body)};
}

Answer AuditPage(const Visit& v) {
  const std::string subject = Field(v.query, "subject");
  const auto entries = v.db.WithConnection([&](Connection& c) { return ReadAudit(c, 200, subject); });
  std::vector<std::vector<std::string>> cells;
  for (const AuditEntry& e : entries)
    cells.push_back({Time(e.at), Escape(e.who), Escape(e.what), Escape(e.subject), UserText(e.before), UserText(e.after)});
  std::string body = subject.empty() ? "" : "<p>For " + Escape(subject) + " · <a href=\"/audit\">all</a></p>";
  body += "<div id=\"audit\">" + Table({"when", "who", "what", "subject", "before", "after"}, cells) + "</div>";
  return {200, v.Render("Audit trail", body)};
}

Answer OperatorsPage(const Visit& v) {
  const auto all = v.db.WithConnection([](Connection& c) { return ListOperators(c); });
  std::vector<std::vector<std::string>> cells;
  for (const Operator& o : all) {
    std::string roles = "<select name=\"role\">";
    for (Role r : {Role::Viewer, Role::Support, Role::Admin})
      roles += std::string("<option value=\"") + RoleName(r) + "\"" + (r == o.role ? " selected" : "") + ">" +
               RoleName(r) + "</option>";
    roles += "</select>";
    cells.push_back(
        {Escape(o.name), RoleName(o.role), o.hasPassword ? "set" : "none", Time(o.createdAt),
         PostForm("/operators/change", v.session.csrf,
                  HiddenField("name", o.name) + roles + "<button type=\"submit\">Change</button>", "inline") +
             " " +
             PostForm("/operators/remove", v.session.csrf,
                      HiddenField("name", o.name) + "<button type=\"submit\">Remove</button>", "inline")});
  }
  std::string body = Table({"name", "role", "password", "added", ""}, cells);
  body += "<h2>Add an operator</h2>" +
          PostForm("/operators/add", v.session.csrf,
                   "<label>Name <input name=\"name\" required pattern=\"[A-Za-z0-9._-]{1,64}\"></label>"
                   "<label>Role <select name=\"role\"><option>viewer</option><option>support</option>"
                   "<option>admin</option></select></label><label>Password (12 characters or more) <input"
                   " name=\"password\" type=\"password\" autocomplete=\"new-password\" required minlength=\"12\">"
                   "</label><button type=\"submit\" id=\"add-operator\">Add</button>");
  return {200, v.Render("Operators", body)};
}

}  // namespace service::console
