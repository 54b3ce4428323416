/*
 * Wraps a Mersenne Twister whose draws repeat for an equal seed.
 */
#include "game/progress/random.h"

namespace lumvero {

Random::Random() : generator_(std::random_device{}()) {}

Random::Random(std::uint32_t seed) : generator_(seed) {}

int Random::Range(int minInclusive, int maxInclusive) {
  // uniform_int_distribution requires min <= max; an empty range such as (0, -1) gives 0 and uses
  // up no draw.
  if (maxInclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive, maxInclusive)(generator_);
}

}  // namespace lumvero
