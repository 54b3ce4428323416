/*
 * Checks line wrapping and the guess of text direction, each with a table of cases walked by one
 * loop. Measure gives every letter the same width in place of a real font, so the expected breaks
 * follow from letter counts alone.
 */
#include "app/text_wrap.h"

#include <gtest/gtest.h>

#include "app/keyboard.h"

namespace {

// Ten units a letter.
float Measure(const std::string& s) { return 10.0f * static_cast<float>(app::DecodeUtf8(s).size()); }

struct WrapCase {
  const char* name;
  std::string text;
  // In Measure's units, spaces included: at 75, "aaa bbb" (70) fits but "aaa bbb ccc" (110) must
  // break. Zero turns wrapping off.
  float width;
  // When set, lines fill from the text's last word backwards, while words within a line keep their
  // stored order.
  bool rightToLeft;
  std::vector<std::string> lines;
};

const std::vector<WrapCase> kCases = {
    {"fits", "aaa bbb", 70, false, {"aaa bbb"}},
    {"left to right fills from the start", "aaa bbb ccc", 75, false, {"aaa bbb", "ccc"}},
    {"right to left fills from the end", "ccc bbb aaa", 75, true, {"bbb aaa", "ccc"}},
    {"one word a line", "aaa bbb ccc", 35, false, {"aaa", "bbb", "ccc"}},
    {"a long word keeps its line", "a bbbbbbbbbb c", 50, false, {"a", "bbbbbbbbbb", "c"}},
    {"line breaks", "aa\nbb cc", 100, false, {"aa", "bb cc"}},
    {"each paragraph wraps on its own", "ccc bbb aaa\nzz yy", 75, true, {"bbb aaa", "ccc", "zz yy"}},
    {"an empty line stays", "aa\n\nbb", 100, false, {"aa", "", "bb"}},
    {"no width: no wrapping", "aaa bbb ccc", 0, false, {"aaa bbb ccc"}},
    {"carriage returns are dropped", "aa\r\nbb", 100, false, {"aa", "bb"}},
    {"letters are counted, not bytes", "\u0633\u0633\u0633 \u0628\u0628\u0628", 35, true, {"\u0628\u0628\u0628", "\u0633\u0633\u0633"}},
};

TEST(WrapText, BreaksLinesAtSpaces) {
  // EXPECT rather than ASSERT, so one failing row, named in the output, doesn't hide the rows
  // after it.
  for (const WrapCase& c : kCases) EXPECT_EQ(app::WrapText(c.text, c.width, c.rightToLeft, Measure), c.lines) << c.name;
}

}  // namespace

namespace {

TEST(LooksRightToLeft, FollowsMostOfTheLetters) {
  struct Case {
    const char* text;
    bool rightToLeft;
  };
  // Mixed text goes by majority: five Latin letters outweigh one Arabic letter. With no letters to
  // count, the answer is false.
  const Case cases[] = {
      {"Hello", false},
      {"\u0633\u0644\u0627\u0645", true},                  // typed Persian
      {"\uFEE1\uFEFC\uFEB3 2024", true},                   // shaped Persian with digits
      {"\u06F1\u06F2\u06F3", false},                       // Persian digits alone set no direction
      {"Level \u0633", false},
      {"\u00C7ay \u00FC\u00E7", false},                    // Turkish
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(app::LooksRightToLeft(c.text), c.rightToLeft) << c.text;
}

}  // namespace
