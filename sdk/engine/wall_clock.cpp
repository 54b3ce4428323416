#include "sdk/engine/wall_clock.h"

#include <chrono>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

std::optional<std::int64_t>& Fixed() {
  static std::optional<std::int64_t> fixed = []() -> std::optional<std::int64_t> {
    const char* value = std::getenv("LUMVERO_NOW");
    if (!value || !*value) return std::nullopt;
    char* end = nullptr;
    const long long seconds = std::strtoll(value, &end, 10);
    return *end ? std::nullopt : std::optional<std::int64_t>(seconds);
  }();
  return fixed;
}

}  // namespace

std::int64_t WallClock::Now() {
  if (Fixed()) return *Fixed();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void WallClock::Set(std::optional<std::int64_t> unixSeconds) { Fixed() = unixSeconds; }

}  // namespace engine
