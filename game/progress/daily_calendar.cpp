#include "game/progress/daily_calendar.h"

#include <algorithm>
#include <array>

namespace lumvero {
namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The years where the 33-year rule of leap years shifts (the Iranian calendar's arithmetic
// form, which matches the astronomical one over these years).
constexpr std::array<int, 20> kBreaks = {-61,  9,    38,   199,  426,  686,  756,  818,  1111, 1181,
                                         1210, 1635, 2060, 2097, 2192, 2262, 2324, 2394, 2456, 3178};

struct YearInfo {
  int leap;           // 0: a leap year; else years since the last leap year
  int gregorianYear;  // the Gregorian year in which the year starts
  int marchDay;       // the day of March on which it starts
};

YearInfo InfoOf(int jy) {
  const int gy = jy + 621;
  int leapJ = -14, jp = kBreaks[0], jump = 0;
  for (std::size_t i = 1; i < kBreaks.size(); ++i) {
    const int jm = kBreaks[i];
    jump = jm - jp;
    if (jy < jm) break;
    leapJ += jump / 33 * 8 + jump % 33 / 4;
    jp = jm;
  }
  int n = jy - jp;
  leapJ += n / 33 * 8 + (n % 33 + 3) / 4;
  if (jump % 33 == 4 && jump - n == 4) leapJ += 1;
  const int leapG = gy / 4 - (gy / 100 + 1) * 3 / 4 - 150;
  const int march = 20 + leapJ - leapG;
  if (jump - n < 6) n = n - jump + (jump + 4) / 33 * 33;
  int leap = ((n + 1) % 33 - 1) % 4;
  if (leap == -1) leap = 4;
  return {leap, gy, march};
}

}  // namespace

std::int64_t DailyDayOf(std::int64_t unixSeconds) { return FloorDiv(unixSeconds + kDailyZoneOffset, 86400); }

std::int64_t DayOfGregorian(const CivilDate& date) {
  const int y = date.year - (date.month <= 2);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const auto m = static_cast<unsigned>(date.month), d = static_cast<unsigned>(date.day);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

CivilDate GregorianOfDay(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

int DaysInGregorianMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[std::clamp(month, 1, 12) - 1];
}

bool IsSolarHijriLeapYear(int year) { return InfoOf(year).leap == 0; }

int DaysInSolarHijriMonth(int year, int month) {
  if (month <= 6) return 31;
  if (month <= 11) return 30;
  return IsSolarHijriLeapYear(year) ? 30 : 29;
}

std::int64_t DayOfSolarHijri(const CivilDate& date) {
  const YearInfo info = InfoOf(date.year);
  const std::int64_t first = DayOfGregorian({info.gregorianYear, 3, info.marchDay});
  const int m = date.month;
  return first + (m - 1) * 31 - m / 7 * (m - 7) + date.day - 1;
}

CivilDate SolarHijriOfDay(std::int64_t day) {
  const int gy = GregorianOfDay(day).year;
  int jy = gy - 621;
  const YearInfo info = InfoOf(jy);
  std::int64_t k = day - DayOfGregorian({gy, 3, info.marchDay});
  if (k >= 0) {
    if (k <= 185) return {jy, static_cast<int>(1 + k / 31), static_cast<int>(k % 31 + 1)};
    k -= 186;
  } else {
    jy -= 1;
    k += 179;
    if (info.leap == 1) k += 1;  // the year before was a leap year: Esfand had 30 days
  }
  return {jy, static_cast<int>(7 + k / 30), static_cast<int>(k % 30 + 1)};
}

std::int64_t DailyPickIndex(std::int64_t day, std::int64_t poolSize) {
  if (poolSize <= 0) return -1;
  return ((day % poolSize) + poolSize) % poolSize;
}

int DailyCoins(int streak, int coins, int bonus, int cap) {
  return coins + bonus * (std::clamp(streak, 1, std::max(cap, 1)) - 1);
}

}  // namespace lumvero
