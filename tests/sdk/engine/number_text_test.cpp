#include "sdk/engine/number_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace {

// The texts std::to_chars writes for the same floats.
TEST(NumberTextTest, ShortestTextThatReadsBackTheSameFloat) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {1.3f, "1.3"},
      {0.1f, "0.1"},
      {-2.5f, "-2.5"},
      {0.0f, "0"},
      {100.0f, "100"},
      {1080.0f, "1080"},
      {16777216.0f, "16777216"},
      {1e10f, "1e+10"},
      {0.0001f, "1e-04"},
      {0.00012f, "0.00012"},
      {1500.0f, "1500"},
      {123456.7f, "123456.7"},
      {1.17549435e-38f, "1.1754944e-38"},
      {3.4028235e38f, "3.4028235e+38"},
      {0.333333343f, "0.33333334"},
      {-0.0f, "-0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::ShortestText(c.value), c.text);
    EXPECT_EQ(std::strtof(engine::ShortestText(c.value).c_str(), nullptr), c.value) << c.text;
  }
}

TEST(NumberTextTest, EveryFloatOfARangeReadsBack) {
  for (float v = -3.0f; v < 3.0f; v += 0.0137f)
    ASSERT_EQ(std::strtof(engine::ShortestText(v).c_str(), nullptr), v) << engine::ShortestText(v);
}

TEST(NumberTextTest, NotANumberAndInfinitiesHaveNames) {
  EXPECT_EQ(engine::ShortestText(std::numeric_limits<float>::quiet_NaN()), "nan");
  EXPECT_EQ(engine::ShortestText(std::numeric_limits<float>::infinity()), "inf");
  EXPECT_EQ(engine::ShortestText(-std::numeric_limits<float>::infinity()), "-inf");
}

}  // namespace
