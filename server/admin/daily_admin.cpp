#include "server/admin/daily_admin.h"

#include <ctime>

#include "server/core/clock.h"
#include "server/core/daily.h"
#include "server/core/whole_file.h"

namespace service {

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
    for (std::int64_t day = from; day < from + days; ++day) {
      DailyRiddle riddle;
      if (!RiddleOfDay(c, day, riddle)) continue;
      const bool scheduled = !c.Exec("SELECT 1 FROM daily_schedule WHERE day = $1", {day}).rows.empty();
      out << DateOfDay(day) << "\t" << riddle.number << "\t" << (scheduled ? "scheduled" : "pool") << "\t"
          << riddle.answer << "\n";
    }
  });
  return 0;
}

int ScheduleDailyRiddle(Database& db, Args& a, std::ostream& out, std::ostream& err) {
  const std::int64_t day = DayOfDate(a.Get("--date"));
  if (day < 0) return err << "--date needs a date YYYY-MM-DD\n", 2;
  const std::int64_t number = a.Int("--riddle", 0, 1, 1'000'000'000);
  if (!a.Has("--riddle") && a.error().empty()) return err << "--riddle is needed\n", 2;
  if (!a.error().empty()) return err << a.error() << "\n", 2;
  const bool known = db.Transaction([&](Connection& c) {
    if (c.Exec("SELECT 1 FROM daily_riddles WHERE number = $1", {number}).rows.empty()) return false;
    c.Exec(
        "INSERT INTO daily_schedule (day, number) VALUES ($1, $2)"
        " ON CONFLICT (day) DO UPDATE SET number = excluded.number",
        {day, number});
    return true;
  });
  if (!known) return err << "no riddle " << number << "\n", 1;
  out << "riddle " << number << " on " << DateOfDay(day) << "\n";
  return 0;
}

}  // namespace service
