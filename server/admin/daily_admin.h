#pragma once
// The operator's commands for the daily riddle: "daily add", "daily list" and "daily schedule".
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "server/core/args.h"
#include "server/core/daily.h"
#include "server/storage/database.h"

namespace service {

// A day's riddle, and whether an operator chose it (else it is the pool's turn).
struct DayRiddle {
  std::int64_t day = 0;  // days since 1970-01-01
  DailyRiddle riddle;
  bool scheduled = false;
};
// The riddles of `days` days from `from`, while the pool has any.
std::vector<DayRiddle> RiddlesOfDays(Connection& c, std::int64_t from, std::int64_t days);

// Makes riddle `number` the riddle of `day` and writes the audit row (the day's riddle before
// and after) by `who` at `at`, in the caller's transaction; false, with nothing written, when
// there is no such riddle.
bool ScheduleRiddle(Connection& c, std::int64_t day, std::int64_t number, const std::string& who, std::int64_t at);

// daily add --file CARD.json: a riddle card joins the pool (used on the days it is scheduled);
// prints its number.
int AddDailyRiddle(Database& db, Args& a, std::ostream& out, std::ostream& err);
// daily list [--from YYYY-MM-DD] [--days N] [--time-zone ZONE]: the pool, then the riddle of
// each day from --from (default today) for N days (default 7).
int ListDailyRiddles(Database& db, Args& a, std::ostream& out, std::ostream& err);
// daily schedule --date YYYY-MM-DD --riddle N: that day's riddle is N.
int ScheduleDailyRiddle(Database& db, Args& a, std::ostream& out, std::ostream& err);

}  // namespace service
