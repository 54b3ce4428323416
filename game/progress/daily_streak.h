#pragma once
// DailyStreak: the days in a row the player solved the daily riddle, and the days solved, kept
// in the preferences. Today's solve pays once; a missed day resets the streak; a clock moved
// back to a day before the latest one seen pays nothing. The streak and its reward are one
// commit with the wallet.
#include <cstdint>
#include <set>
#include <string>

namespace lumvero {

struct DailySettings {
  int coins = 30;  // coins for solving
  int bonus = 10;  // more for each day of the streak before today's
  int cap = 7;     // the streak's days that count for the bonus
};

class DailyStreak {
 public:
  static constexpr const char* kStreakKey = "daily_streak";
  static constexpr const char* kLastDayKey = "daily_last_day";       // the day of the latest solve
  static constexpr const char* kLatestSeenKey = "daily_latest_day";  // the latest day the clock showed
  static constexpr const char* kSolvedKey = "daily_solved_days";     // day numbers, comma separated

  // The streak as of today: kept while the latest solve was today or yesterday, else 0.
  static int Current(std::int64_t today);
  static bool IsSolved(std::int64_t day);
  static std::set<std::int64_t> SolvedDays();
  // What solving today would pay (0 when it pays nothing).
  static int CoinsFor(std::int64_t today, const DailySettings& settings);

  // Records today's solve and credits its coins in one commit; returns the coins credited (0
  // when today is solved already or the clock went back).
  static int RecordSolve(std::int64_t today, const DailySettings& settings);
  // A past day of the month solved: marked, no streak and no coins.
  static void RecordPastDay(std::int64_t day, std::int64_t today);
  // Notes the clock's day; call at start.
  static void SeeDay(std::int64_t today);
  // A restore brings the streak back: the service's streak and its latest solved day are taken
  // when they are newer than this device's.
  static void Restore(int streak, std::int64_t lastDay);
};

}  // namespace lumvero
