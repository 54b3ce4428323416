/*
 * Orders dotted version strings and, separately, reads one as a float. Ordering runs both strings
 * through the same parser and walks the resulting parts from the left, so the first difference
 * decides. The float reading has its own loop and keeps only two parts, so "1.10" and "1.1" both
 * give 1.1 and its result does not replace the ordering.
 */
#include "game/service/version_compare.h"

#include <cctype>
#include <vector>

namespace lumvero {

namespace {

// The cast is needed because std::isdigit is undefined for negative values, which a plain char can
// hold for bytes outside ASCII.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// "v1.2.10-beta" gives 1, 2, 10; trailing zero parts are dropped, so "1.2" equals "1.2.0".
std::vector<long long> Parts(const std::string& version) {
  std::string text = version;
  if (!text.empty() && (text.front() == 'v' || text.front() == 'V')) text.erase(0, 1);
  std::vector<long long> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('.', start);
    if (end == std::string::npos) end = text.size();
    long long number = 0;
    // The test before each multiplication keeps the number below 10^13, well inside long long;
    // further digits of a longer part are skipped.
    for (std::size_t i = start; i < end && IsDigit(text[i]); ++i)
      if (number < 1'000'000'000'000LL) number = number * 10 + (text[i] - '0');
    parts.push_back(number);
    start = end + 1;
  }
  while (!parts.empty() && parts.back() == 0) parts.pop_back();
  return parts;
}

}  // namespace

int CompareVersions(const std::string& a, const std::string& b) {
  const std::vector<long long> pa = Parts(a), pb = Parts(b);
  // Runs to the longer list: "1.2" against "1.2.1" compares 0 with 1 at the third part and gives
  // -1.
  for (std::size_t i = 0; i < pa.size() || i < pb.size(); ++i) {
    const long long x = i < pa.size() ? pa[i] : 0, y = i < pb.size() ? pb[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

float VersionAsNumber(const std::string& version) {
  // Digits, a dot and digits, read with "." as the separator whatever the device's locale.
  double value = 0, scale = 0;
  for (char c : version) {
    if (c == '.') {
      if (scale != 0) break;  // the second dot ends the number
      scale = 1;
    } else if (IsDigit(c)) {
      if (scale == 0) {
        value = value * 10 + (c - '0');
      } else {
        // For "1.25" the scale goes 1, 0.1, 0.01, so the value grows 1, 1.2, 1.25.
        scale /= 10;
        value += scale * (c - '0');
      }
    } else {
      break;
    }
  }
  return static_cast<float>(value);
}

}  // namespace lumvero
