/*
 * Supplies the time as unix seconds and turns such a second into local day, week and month
 * numbers. KeysOf reads the process-wide time zone that SetTimeZone stores, so the zone must be
 * set first. Otherwise the keys follow the zone the process started with.
 */
#include "server/core/clock.h"

#include <chrono>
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
  // Days from the civil date (Howard Hinnant's algorithm), so that the day number follows the
  // local calendar rather than UTC.
  int y = local.tm_year + 1900;
  unsigned m = static_cast<unsigned>(local.tm_mon + 1), d = static_cast<unsigned>(local.tm_mday);
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t day = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
  // 1970-01-01, day 0, was a Thursday (4): 5 days since Saturday, so its week is -5.
  const int sinceSaturday = (local.tm_wday + 1) % 7;  // tm_wday: Sunday 0 ... Saturday 6
  return {day, day - sinceSaturday, static_cast<std::int64_t>(local.tm_year + 1900) * 100 + local.tm_mon + 1};
}

}  // namespace service
