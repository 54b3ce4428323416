#pragma once
// The operator's commands for the daily riddle: "daily add", "daily list" and "daily schedule".
#include <ostream>

#include "server/core/args.h"
#include "server/storage/database.h"

namespace service {

// daily add --file CARD.json: a riddle card joins the pool (used on the days it is scheduled);
// prints its number.
int AddDailyRiddle(Database& db, Args& a, std::ostream& out, std::ostream& err);
// daily list [--from YYYY-MM-DD] [--days N] [--time-zone ZONE]: the pool, then the riddle of
// each day from --from (default today) for N days (default 7).
int ListDailyRiddles(Database& db, Args& a, std::ostream& out, std::ostream& err);
// daily schedule --date YYYY-MM-DD --riddle N: that day's riddle is N.
int ScheduleDailyRiddle(Database& db, Args& a, std::ostream& out, std::ostream& err);

}  // namespace service
