#include "sdk/engine/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {

std::string ShortestText(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  char scientific[32];
  // The fewest significant digits that read back as the same float (nine always do).
  int digits = 1;
  for (; digits < 9; ++digits) {
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
    if (std::strtof(scientific, nullptr) == value) break;
  }
  std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
  // The same digits written plainly; the shorter form wins, the plain one on a tie.
  const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
  const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
  char plain[64];
  std::snprintf(plain, sizeof plain, "%.*f", decimals, static_cast<double>(value));
  return std::string(plain).size() <= std::string(scientific).size() ? plain : scientific;
}

}  // namespace engine
