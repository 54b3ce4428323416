#include "server/admin/daily_admin.h"

#include <ctime>

#include "server/admin/audit.h"
#include "server/core/clock.h"
#include "server/core/daily.h"
#include "server/core/whole_file.h"

namespace service {
namespace {

// "12 scheduled", "7 pool", or empty when the pool is empty.
std::string DescribeDay(const std::vector<DayRiddle>& days) {
  if (days.empty()) return "";
  return std::to_string(days[0].riddle.number) + (days[0].scheduled ? " scheduled" : " pool");
}

}  // namespace

std::vector<DayRiddle> RiddlesOfDays(Connection& c, std::int64_t from, std::int64_t days) {
  std::vector<DayRiddle> out;
  for (std::int64_t day = from; day < from + days; ++day) {
    DayRiddle d;
    d.day = day;
    if (!RiddleOfDay(c, day, d.riddle)) continue;
    d.scheduled = !c.Exec("SELECT 1 FROM daily_schedule WHERE day = $1", {day}).rows.empty();
    out.push_back(std::move(d));
  }
  return out;
}

bool ScheduleRiddle(Connection& c, std::int64_t day, std::int64_t number, const std::string& who, std::int64_t at) {
  if (c.Exec("SELECT 1 FROM daily_riddles WHERE number = $1", {number}).rows.empty()) return false;
  const std::string before = DescribeDay(RiddlesOfDays(c, day, 1));
  c.Exec(
      "INSERT INTO daily_schedule (day, number) VALUES ($1, $2)"
      " ON CONFLICT (day) DO UPDATE SET number = excluded.number",
      {day, number});
  WriteAudit(c, {at, who, "daily schedule", DateOfDay(day), before, std::to_string(number) + " scheduled"});
  return true;
}

int AddDailyRiddle(Database& db, Args& a, std::ostream& out, std::ostream& err) {
  const std::string file = a.Get("--file");
  if (file.empty()) return err << "--file CARD.json is needed\n", 2;
  const std::optional<std::string> text = ReadWholeFile(file);
  if (!text) return err << file << ": cannot be read\n", 1;
  DailyRiddle riddle;
  if (const std::string why = ReadDailyCard(*text, riddle); !why.empty()) return err << file << ": " << why << "\n", 1;
  const auto now = static_cast<std::int64_t>(std::time(nullptr));
  const std::int64_t number = db.Transaction([&](Connection& c) {
    const std::int64_t n =
        std::max(kFirstAddedRiddle, c.Exec("SELECT COALESCE(MAX(number), 0) + 1 FROM daily_riddles").rows.at(0).Int(0));
    c.Exec("INSERT INTO daily_riddles (number, card, answer, shipped, added_at) VALUES ($1, $2, $3, 0, $4)",
           {n, riddle.card, riddle.answer, now});
    return n;
  });
  out << "added riddle " << number << "\n";
  return 0;
}

int ListDailyRiddles(Database& db, Args& a, std::ostream& out, std::ostream& err) {
  const std::string zone = a.Get("--time-zone", "Asia/Tehran");
  if (!SetTimeZone(zone)) return err << "unknown time zone " << zone << "\n", 2;
  const std::int64_t from = a.Has("--from") ? DayOfDate(a.Get("--from")) : KeysOf(std::time(nullptr)).day;
  if (from < 0) return err << "--from needs a date YYYY-MM-DD\n", 2;
  const std::int64_t days = a.Int("--days", 7, 0, 3660);
  if (!a.error().empty()) return err << a.error() << "\n", 2;
  db.WithConnection([&](Connection& c) {
    out << "riddle\tkind\tanswer\n";
    for (const Row& r : c.Exec("SELECT number, shipped, answer FROM daily_riddles ORDER BY number").rows)
      out << r.Int(0) << "\t" << (r.Int(1) ? "shipped" : "added") << "\t" << r.Text(2) << "\n";
    out << "date\triddle\tchosen\tanswer\n";
    for (const DayRiddle& d : RiddlesOfDays(c, from, days))
      out << DateOfDay(d.day) << "\t" << d.riddle.number << "\t" << (d.scheduled ? "scheduled" : "pool") << "\t"
          << d.riddle.answer << "\n";
  });
  return 0;
}

int ScheduleDailyRiddle(Database& db, Args& a, std::ostream& out, std::ostream& err) {
  const std::int64_t day = DayOfDate(a.Get("--date"));
  if (day < 0) return err << "--date needs a date YYYY-MM-DD\n", 2;
  const std::int64_t number = a.Int("--riddle", 0, 1, 1'000'000'000);
  if (!a.Has("--riddle") && a.error().empty()) return err << "--riddle is needed\n", 2;
  if (!a.error().empty()) return err << a.error() << "\n", 2;
  const auto now = static_cast<std::int64_t>(std::time(nullptr));
  const bool known =
      db.Transaction([&](Connection& c) { return ScheduleRiddle(c, day, number, kCommandLineOperator, now); });
  if (!known) return err << "no riddle " << number << "\n", 1;
  out << "riddle " << number << " on " << DateOfDay(day) << "\n";
  return 0;
}

}  // namespace service
