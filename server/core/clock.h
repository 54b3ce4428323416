#pragma once
// The service's clock and calendar: the system clock, or (tests) the seconds written in a file,
// read at every call. Days are calendar days in the service's time zone.
#include <cstdint>
#include <string>

namespace service {

class Clock {
 public:
  // clockFile empty: the system clock.
  explicit Clock(std::string clockFile = "") : clockFile_(std::move(clockFile)) {}
  // Seconds since 1970 (UTC).
  std::int64_t Now() const;

 private:
  std::string clockFile_;
};

// Makes the process's local time the named zone (e.g. "Asia/Tehran"); false when the zone is
// unknown. Call once at start, before threads.
bool SetTimeZone(const std::string& zone);

struct CalendarKeys {
  std::int64_t day;    // days since 1970-01-01 in the local calendar
  std::int64_t week;   // the day number of the week's Saturday
  std::int64_t month;  // year * 100 + month
};
CalendarKeys KeysOf(std::int64_t unixSeconds);

// Days since 1970-01-01 of a civil (proleptic Gregorian) date, and back ("2027-01-04").
std::int64_t DaysFromCivil(int year, unsigned month, unsigned day);
std::string DateOfDay(std::int64_t day);
// A day number from "YYYY-MM-DD"; -1 for anything else (a date that does not exist included).
std::int64_t DayOfDate(const std::string& date);

}  // namespace service
