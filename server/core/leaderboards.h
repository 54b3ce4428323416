#pragma once
// The day, week and month leaderboards, kept as the reports arrive rather than recounted.
// A board orders its players by wins (levels first reported in the period), then the highest
// of those levels, then unique_id.
#include <cstdint>
#include <string>
#include <vector>

#include "server/core/clock.h"
#include "server/storage/database.h"

namespace service {

// The key of a board's period in the boards' tables: board is "day", "week" or "month", period
// that board's key in CalendarKeys.
std::int64_t BoardKey(const std::string& board, std::int64_t period);

// Counts a level the device reported for the first time, on the boards of the periods of keys;
// call in the transaction that stores the report.
void CountWin(Connection& c, const std::string& uniqueId, std::int64_t level, const CalendarKeys& keys);

// Every report rewrites rows of the boards' tables, and on PostgreSQL the old versions stay
// behind until a VACUUM, which ranking then has to step over (each a visit to the table beside
// the index). Vacuums each of those tables that holds many such rows, skipping one that another
// process is vacuuming, and gathers their statistics anew (the plans of the statements that read
// them are made again from those); returns the tables vacuumed. Does nothing on SQLite.
std::vector<std::string> TidyBoards(Database& db);

}  // namespace service
