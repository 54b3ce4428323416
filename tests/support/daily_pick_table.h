#pragma once
// The riddle of the day, as the service and the game's offline pick must both choose it from
// the shipped pool of 90 riddles: midnight in Tehran (UTC+3:30) of a date, and its riddle.
#include <cstdint>

namespace testing_support {

struct DailyPickCase {
  const char* date;
  std::int64_t tehranMidnight;  // seconds since 1970
  std::int64_t riddle;          // the riddle's number in the pool
};

inline constexpr int kDailyPoolSize = 90;

inline constexpr DailyPickCase kDailyPickTable[] = {
    {"2026-03-10", 1773088200, 3},  {"2026-03-11", 1773174600, 4}, {"2027-01-04", 1799008200, 33},
    {"2027-03-21", 1805574600, 19}, {"2028-02-29", 1835382600, 4}, {"2030-12-31", 1924893000, 50},
};

}  // namespace testing_support
