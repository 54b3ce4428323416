#pragma once
// Random: uniform draws for the game's choices; seeded from the device, or with a fixed seed so
// that a test can repeat a sequence.
#include <cstdint>
#include <random>

namespace lumvero {

class Random {
 public:
  Random();
  explicit Random(std::uint32_t seed);

  // A uniform integer from minInclusive to maxInclusive.
  int Range(int minInclusive, int maxInclusive);
  void Seed(std::uint32_t seed) { generator_.seed(seed); }
  std::mt19937& generator() { return generator_; }

 private:
  std::mt19937 generator_;
};

}  // namespace lumvero
