// Level reports, question ratings, remarks and the player's profile.
#include "server/core/handlers.h"
#include "server/core/leaderboards.h"
#include "server/core/reply_records.h"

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
  // One report per device and level: a re-submitted request counts once. Its win is counted
  // on the boards in the same transaction.
  x.db.Transaction([&](Connection& c) {
    if (c.Exec("INSERT INTO level_reports (unique_id, level, level_time_length, help_use_count, wrong_answer_count,"
               " start_money, end_money, day, week, month, at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)"
               " ON CONFLICT DO NOTHING",
               {id, level, seconds, helps, wrongs, startMoney, endMoney, k.day, k.week, k.month, x.now})
            .affected != 1)
      return;
    CountWin(c, id, level, k);
  });
  return Base(true);
}

Json AddQuestionRate(Context& x) {
  const std::string id = x.form.UniqueId();
  const std::int64_t level = x.form.Int("level", 1, kMaxLevel);
  const std::int64_t rate = x.form.Int("rate", 1, 10);
  x.db.Writes([&](Connection& c) {
    // Unlike a level report, a second rating of the same level replaces the first and its time.
    c.Exec("INSERT INTO question_rates (unique_id, level, rate, at) VALUES ($1, $2, $3, $4)"
           " ON CONFLICT (unique_id, level) DO UPDATE SET rate = excluded.rate, at = excluded.at",
           {id, level, rate, x.now});
  });
  return Base(true, x.Say(Text::RateThanks));
}

Json SendReport(Context& x) {
  const std::string id = x.form.UniqueId();
  // Level 0 is accepted here, unlike in AddUserActivity and AddQuestionRate, and the message may
  // hold line breaks and tabs.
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
  // The form's words are capitalised but the profile stores "male" and "female", the spellings
  // Board compares with.
  if (gender != "Male" && gender != "Female") throw BadInput("gender is neither Male nor Female");
  // Tells an absent field from an empty one, since OptionalText returns empty text for both.
  // Through $7 an absent number keeps the stored one, while an empty one erases it.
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
  static const RecordFields kProfile = {{"gender"}, {"age", true}, {"phone_number"}, {"alias_name"}};
  const std::string id = x.form.UniqueId();
  auto rows = x.db.WithConnection([&](Connection& c) {
    return c.Exec("SELECT " + ColumnList(kProfile) + " FROM profiles WHERE unique_id = $1", {id}).rows;
  });
  Json r = Base(true);
  PutRecord(r, rows.empty() ? nullptr : &rows[0], kProfile);
  return r;
}

}  // namespace

void AddReportHandlers(std::map<std::string, Handler>& t) {
  t["AddUserActivity"] = AddUserActivity;
  t["AddQuestionRate"] = AddQuestionRate;
  t["SendReport"] = SendReport;
  t["AddPersonalInformation"] = AddPersonalInformation;
  t["GetUserInfo"] = GetUserInfo;
}

}  // namespace service
