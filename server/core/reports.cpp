// Level reports and the leaderboards kept from them, question ratings, remarks and the
// player's profile.
#include "server/core/handlers.h"

namespace service {
namespace {

constexpr std::int64_t kMaxLevel = 1'000'000;
constexpr std::int64_t kMaxCount = 1'000'000;
constexpr std::int64_t kMaxMoney = 1'000'000'000;

Json AddUserActivity(Context& x) {
  const Form& f = x.form;
  const std::int64_t level = f.Int("level", 1, kMaxLevel);
  const std::string seconds = f.Decimal("levelTimeLength");
  const std::int64_t helps = f.Int("helpUseCount", 0, kMaxCount);
  const std::int64_t wrongs = f.Int("wrongAnswerCount", 0, kMaxCount);
  const std::int64_t startMoney = f.Int("startMoney", 0, kMaxMoney);
  const std::int64_t endMoney = f.Int("endMoney", 0, kMaxMoney);
  const std::string id = f.UniqueId();
  const CalendarKeys k = x.Today();
  // One report per device and level: a re-submitted request counts once. Its win joins the
  // player's rows of the day, week and month in the same transaction.
  x.db.Transaction([&](Connection& c) {
    if (c.Exec("INSERT INTO level_reports (unique_id, level, level_time_length, help_use_count, wrong_answer_count,"
               " start_money, end_money, day, week, month, at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)"
               " ON CONFLICT DO NOTHING",
               {id, level, seconds, helps, wrongs, startMoney, endMoney, k.day, k.week, k.month, x.now})
            .affected != 1)
      return;
    c.Exec(
        "INSERT INTO leaderboard_rows (board, period, unique_id, neg_wins, neg_top)"
        " VALUES ('day', $1, $4, -1, $5), ('week', $2, $4, -1, $5), ('month', $3, $4, -1, $5)"
        " ON CONFLICT (board, period, unique_id) DO UPDATE SET neg_wins = leaderboard_rows.neg_wins - 1,"
        " neg_top = CASE WHEN excluded.neg_top < leaderboard_rows.neg_top THEN excluded.neg_top"
        " ELSE leaderboard_rows.neg_top END",
        {k.day, k.week, k.month, id, -level});
  });
  return Base(true);
}

Json AddQuestionRate(Context& x) {
  const std::string id = x.form.UniqueId();
  const std::int64_t level = x.form.Int("level", 1, kMaxLevel);
  const std::int64_t rate = x.form.Int("rate", 1, 10);
  x.db.Writes([&](Connection& c) {
    c.Exec("INSERT INTO question_rates (unique_id, level, rate, at) VALUES ($1, $2, $3, $4)"
           " ON CONFLICT (unique_id, level) DO UPDATE SET rate = excluded.rate, at = excluded.at",
           {id, level, rate, x.now});
  });
  return Base(true, x.Say(Text::RateThanks));
}

Json SendReport(Context& x) {
  const std::string id = x.form.UniqueId();
  const std::int64_t level = x.form.Int("level", 0, kMaxLevel);
  const std::string message = x.form.Text("message", 4000, true);
  x.db.Writes([&](Connection& c) {
    c.Exec("INSERT INTO reports (unique_id, level, message, at) VALUES ($1, $2, $3, $4)", {id, level, message, x.now});
  });
  return Base(true, x.Say(Text::ReportThanks));
}

Json AddPersonalInformation(Context& x) {
  const Form& f = x.form;
  const std::string alias = f.Text("aliasName", 128);
  const std::int64_t age = f.Int("age", 0, 150);
  const std::string gender = f.Text("gender", 16);
  if (gender != "Male" && gender != "Female") throw BadInput("gender is neither Male nor Female");
  const bool hasPhone = f.Has("phoneNumber");
  const std::string phone = f.OptionalText("phoneNumber", 32);
  const std::string id = f.UniqueId();
  x.db.Writes([&](Connection& c) {
    // A form without a phone number keeps the one given earlier.
    c.Exec("INSERT INTO profiles (unique_id, alias_name, age, gender, phone_number, updated_at)"
           " VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (unique_id) DO UPDATE SET alias_name = excluded.alias_name,"
           " age = excluded.age, gender = excluded.gender, updated_at = excluded.updated_at,"
           " phone_number = CASE WHEN $7 = 1 THEN excluded.phone_number ELSE profiles.phone_number END",
           {id, alias, age, gender == "Male" ? "male" : "female", phone, x.now, std::int64_t{hasPhone}});
  });
  return Base(true, x.Say(Text::ProfileSaved));
}

Json GetUserInfo(Context& x) {
  const std::string id = x.form.UniqueId();
  auto rows = x.db.WithConnection([&](Connection& c) {
    return c.Exec("SELECT gender, age, phone_number, alias_name FROM profiles WHERE unique_id = $1", {id}).rows;
  });
  Json r = Base(true);
  r["gender"] = rows.empty() ? "" : rows[0].Text(0);
  r["age"] = rows.empty() ? 0 : rows[0].Int(1);
  r["phone_number"] = rows.empty() ? "" : rows[0].Text(2);
  r["alias_name"] = rows.empty() ? "" : rows[0].Text(3);
  return r;
}

// The boards of the reply, in the order their lists are read.
constexpr const char* kBoards[] = {"day", "week", "month"};

// One statement for the three boards: the top rows of each, then the player's own row of each
// with the number of players ahead of it. Kept rows order the players of a board by wins
// (levels first reported in the period), then the highest of those levels, then unique_id;
// both numbers are stored negated, so one ascending index gives that order and a range of it
// counts the players ahead. Parameters: the day, week and month keys, the player, the size.
const std::string& BoardsQuery() {
  static const std::string sql = [] {
    std::string top, mine;
    for (int i = 0; i < 3; ++i) {
      const std::string board = kBoards[i], list = std::to_string(i), period = "$" + std::to_string(i + 1);
      top += " UNION ALL SELECT * FROM (SELECT " + list +
             " AS list, 0 AS mine, unique_id, neg_wins, neg_top,"
             " 0 AS ahead FROM leaderboard_rows WHERE board = '" +
             board + "' AND period = " + period + " ORDER BY neg_wins, neg_top, unique_id LIMIT $5) t" + list;
      mine += " UNION ALL SELECT " + list +
              ", 1, b.unique_id, b.neg_wins, b.neg_top, (SELECT COUNT(*) FROM"
              " leaderboard_rows o WHERE o.board = b.board AND o.period = b.period AND (o.neg_wins, o.neg_top,"
              " o.unique_id) < (b.neg_wins, b.neg_top, b.unique_id)) FROM leaderboard_rows b WHERE b.board = '" +
              board + "' AND b.period = " + period + " AND b.unique_id = $4";
    }
    return "SELECT r.list, r.mine, r.unique_id, r.neg_top, r.ahead, COALESCE(p.alias_name, ''), COALESCE(p.age, 0),"
           " COALESCE(p.gender, ''), COALESCE(d.money, 0) FROM (" +
           (top + mine).substr(11) +
           ") r LEFT JOIN profiles p ON p.unique_id = r.unique_id LEFT JOIN devices d ON d.unique_id = r.unique_id"
           " ORDER BY r.list, r.mine, r.neg_wins, r.neg_top, r.unique_id";
  }();
  return sql;
}

// A row of the reply from a row of BoardsQuery.
Json BoardEntry(std::int64_t rank, const Row& row) {
  const std::string gender = row.Text(7);
  return Json{{"rank", rank},
              {"name", row.Text(5).empty() ? "بازیکن" : row.Text(5)},
              {"age", row.Int(6)},
              {"sex", gender == "male"     ? 0
                      : gender == "female" ? 1
                                           : 2},
              {"money", std::to_string(row.Int(8))},
              {"level", -row.Int(3)},
              {"face", {{"eye", 0}, {"mouth", 0}, {"hair", 0}, {"extra", 0}}}};
}

Json LeaderBoard(Context& x) {
  const std::string id = x.form.UniqueId();
  const CalendarKeys k = x.Today();
  const auto rows = x.db.WithConnection([&](Connection& c) {
    return c.Exec(BoardsQuery(), {k.day, k.week, k.month, id, std::int64_t{x.settings.leaderboardSize}}).rows;
  });
  Json lists[3] = {Json::array(), Json::array(), Json::array()};
  bool listed[3] = {false, false, false};
  for (const Row& row : rows) {
    const auto list = static_cast<std::size_t>(row.Int(0));
    if (list > 2) continue;
    if (row.Int(1) == 0) {  // a top row
      lists[list].push_back(BoardEntry(static_cast<std::int64_t>(lists[list].size()) + 1, row));
      listed[list] = listed[list] || row.Text(2) == id;
    } else if (!listed[list]) {  // the player's own row, after the top rows
      lists[list].push_back(BoardEntry(row.Int(4) + 1, row));
    }
  }
  Json r = Base(true);
  r["dayTopPlayers"] = lists[0];
  r["weekTopPlayers"] = lists[1];
  r["monthTopPlayers"] = lists[2];
  return r;
}

}  // namespace

void AddReportHandlers(std::map<std::string, Handler>& t) {
  t["AddUserActivity"] = AddUserActivity;
  t["AddQuestionRate"] = AddQuestionRate;
  t["SendReport"] = SendReport;
  t["AddPersonalInformation"] = AddPersonalInformation;
  t["GetUserInfo"] = GetUserInfo;
  t["LeaderBoard"] = LeaderBoard;
}

}  // namespace service
