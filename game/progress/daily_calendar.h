#pragma once
// The calendar of the daily riddle: days numbered from 1970-01-01 in the service's time zone
// (Asia/Tehran, UTC+3:30, without summer time since 2022), Gregorian and Solar Hijri dates of a
// day, and the riddle of a day picked from the shipped pool as the service picks it.
#include <cstdint>

namespace lumvero {

struct CivilDate {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  bool operator==(const CivilDate&) const = default;
};

// Tehran's offset from UTC, in seconds.
inline constexpr std::int64_t kDailyZoneOffset = 3 * 3600 + 30 * 60;

// The day number of a time (seconds since 1970, UTC) in Tehran.
std::int64_t DailyDayOf(std::int64_t unixSeconds);

std::int64_t DayOfGregorian(const CivilDate& date);
CivilDate GregorianOfDay(std::int64_t day);
int DaysInGregorianMonth(int year, int month);

// Solar Hijri (the Iranian calendar), for years 1 to 3177; months of 31 days (1..6), 30
// (7..11) and 29, or 30 in a leap year (12).
CivilDate SolarHijriOfDay(std::int64_t day);
std::int64_t DayOfSolarHijri(const CivilDate& date);
bool IsSolarHijriLeapYear(int year);
int DaysInSolarHijriMonth(int year, int month);

// The pool's place of a day's riddle: the riddles in the order of their numbers, one a day.
std::int64_t DailyPickIndex(std::int64_t day, std::int64_t poolSize);

// Coins for a solve that makes a streak of this many days: coins, and bonus more for every day
// of the streak before today's, counting at most cap days.
int DailyCoins(int streak, int coins, int bonus, int cap);

}  // namespace lumvero
