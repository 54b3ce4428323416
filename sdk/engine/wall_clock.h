#pragma once
// The calendar time of the device: seconds since 1970 (UTC). Tests set it; the environment
// variable LUMVERO_NOW (seconds) sets it for a whole run of the program.
#include <cstdint>
#include <optional>

namespace engine {

class WallClock {
 public:
  static std::int64_t Now();
  // A fixed time until it is reset (nullopt: the system clock again).
  static void Set(std::optional<std::int64_t> unixSeconds);
};

}  // namespace engine
