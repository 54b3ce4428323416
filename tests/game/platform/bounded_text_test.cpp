// Outside texts made safe for one label: bounded, one line, no bidi controls, no "\n" escapes.
#include "game/platform/bounded_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "sdk/rtl/unicode.h"

namespace {

// One row of the table. `bound` counts code points, not bytes, and `name` becomes the test's
// suffix. gtest finds PrintTo by argument lookup, so a failure shows the name instead of a dump of
// the struct.
struct LineCase {
  const char* name;
  std::string in;
  std::size_t bound;
  std::string out;
  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class BoundedLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(BoundedLineTest, GivesOneCleanLineWithinTheBound) {
  const LineCase& c = GetParam();
  const std::string out = lumvero::BoundedLine(c.in, c.bound);
  EXPECT_EQ(out, c.out);
  // Counted after decoding because the bound is in code points: "abcd…" is 5 of them but 7 bytes.
  EXPECT_LE(rtl::DecodeUtf8(out).size(), c.bound);
}

// The ellipsis takes one place of the bound, so ten letters at bound 5 keep four. The literal
// after \xff is split because "\xffb" would read the b as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Table, BoundedLineTest,
    ::testing::Values(LineCase{"Short", "Ali", 20, "Ali"}, LineCase{"Persian", "مریم", 20, "مریم"},
                      LineCase{"LineBreaksAndTabs", "a\nb\tc\r", 20, "a b c "},
                      LineCase{"EscapedBreak", "a\\nb", 20, "a＼nb"},
                      LineCase{"BidiOverride", "\u202Eevil\u202C name\u2067", 20, "evil name"},
                      LineCase{"Cut", "abcdefghij", 5, "abcd…"},
                      LineCase{"CutPersian", "ابتثجچحخ", 4, "ابت…"},
                      LineCase{"Malformed", std::string("a\xff" "b"), 20, "a\uFFFDb"},
                      LineCase{"Empty", "", 5, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The input is far past the bound, and the result must fill exactly 20 places.
TEST(BoundedLine, AHugeTextCostsNoMoreThanItsBound) {
  const std::string huge(50'000'000, 'x');
  EXPECT_EQ(rtl::DecodeUtf8(lumvero::BoundedLine(huge, 20)).size(), 20u);
}

}  // namespace
