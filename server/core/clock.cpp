#include "server/core/clock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace service {

std::int64_t Clock::Now() const {
  if (!clockFile_.empty()) {
    std::ifstream in(clockFile_);
    long long seconds = 0;
    // A missing file, or one that does not begin with a number, falls through to the system clock.
    if (in >> seconds) return seconds;
  }
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool SetTimeZone(const std::string& zone) {
  if (zone.empty() || zone.find("..") != std::string::npos || zone.front() == '/') return false;
  std::error_code ec;
  // tzset reports no error for an unknown name, so the name is checked here first.
  if (zone != "UTC" && !std::filesystem::is_regular_file("/usr/share/zoneinfo/" + zone, ec)) return false;
  setenv("TZ", zone.c_str(), 1);
  tzset();
  return true;
}

CalendarKeys KeysOf(std::int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  localtime_r(&t, &local);
  // The day number follows the local calendar rather than UTC.
  const std::int64_t day =
      DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday));
  const int sinceSaturday = (local.tm_wday + 1) % 7;  // tm_wday: Sunday 0 ... Saturday 6
  return {day, day - sinceSaturday, static_cast<std::int64_t>(local.tm_year + 1900) * 100 + local.tm_mon + 1};
}

// Howard Hinnant's algorithms for civil dates.
std::int64_t DaysFromCivil(int y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

std::string DateOfDay(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
  char text[32];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
  return text;
}

std::int64_t DayOfDate(const std::string& date) {
  int y = 0;
  unsigned m = 0, d = 0;
  char rest = 0;
  if (date.size() != 10 || date[4] != '-' || date[7] != '-' ||
      std::sscanf(date.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &rest) != 3)
    return -1;
  if (y < 1970 || m < 1 || m > 12 || d < 1 || d > 31) return -1;
  const std::int64_t day = DaysFromCivil(y, m, d);
  return DateOfDay(day) == date ? day : -1;
}

}  // namespace service
