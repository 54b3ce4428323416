/*
 * Checks that text is cut by code points and lines, never inside a UTF-8 sequence, and that
 * malformed bytes come back as U+FFFD. BoundText also normalises line ends and marks a cut with an
 * ellipsis, while CutText only shortens.
 */
#include "sdk/engine/text_bounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using engine::BoundText;

// Counts code points of well-formed UTF-8.
std::size_t CodePoints(const std::string& s) {
  std::size_t n = 0;
  // Continuation bytes have the form 10xxxxxx, so counting the other bytes counts each sequence
  // once, by its lead byte.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(BoundText, CutsLengthAndLinesAndMarksTheCut) {
  const struct {
    std::string text;
    std::size_t chars, lines;
    std::string bounded;
  } cases[] = {
      {"short", 10, 2, "short"},
      {"exactly10!", 10, 1, "exactly10!"},
      {"eleven char", 10, 1, "eleven ch…"},
      {"two words here", 10, 1, "two words…"},  // the space before the cut is trimmed
      {"a\nb\nc", 10, 2, "a\nb…"},
      {"a\r\nb", 10, 2, "a\nb"},
      {"سلام دنیا", 4, 1, "سلا…"},                            // whole Persian letters, never half of one
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80x", 2, 1, "\xF0\x9F\x98\x80…"},  // a four-byte letter stays whole
      {"bad \xC3 byte", 20, 1, "bad \xEF\xBF\xBD byte"},
      {"\xED\xA0\x80", 5, 1, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate is malformed
      {"abc", 0, 1, ""},
      {"abc", 5, 0, ""},
      {"", 5, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The ellipsis counts towards the limit: "eleven char" has 11 letters, so a limit of 10 keeps
    // 9 and adds the mark. A limit of zero leaves no room even for that and gives an empty string.
    EXPECT_EQ(BoundText(c.text, c.chars, c.lines), c.bounded);
  }
}

TEST(CutText, KeepsWholeCodePointsAsTheyAre) {
  EXPECT_EQ(engine::CutText("نیلوفر", 3), "نیل");
  EXPECT_EQ(engine::CutText("a\nb", 5), "a\nb");
  EXPECT_EQ(engine::CutText("a\r\nb", 3), "a\r\n");
  EXPECT_EQ(engine::CutText("\xF0\x9F\x98\x80x", 1), "\xF0\x9F\x98\x80");
  // The literal is split because "\xffb" would be read as one longer hex escape.
  EXPECT_EQ(engine::CutText("a\xff" "b", 5), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(engine::CutText("abc", 0), "");
  EXPECT_EQ(engine::CutText(std::string(50'000'000, 'x'), 20), std::string(20, 'x'));
}

TEST(BoundText, AHugeTextComesBackWithinItsBounds) {
  std::string latin;
  while (latin.size() < 7 * 1024 * 1024) latin += "A long message from the service, line after line.\n";
  std::string persian;
  while (persian.size() < 27 * 1024) persian += "پیام بسیار طولانی از سرویس ";
  // The Latin text has many lines; the Persian one has no line break, so only the character limit
  // can cut it.
  for (const std::string* text : {&latin, &persian}) {
    std::string bounded = BoundText(*text, engine::kToastChars, engine::kToastLines);
    EXPECT_LE(CodePoints(bounded), engine::kToastChars);
    EXPECT_LE(std::count(bounded.begin(), bounded.end(), '\n') + 1, static_cast<long>(engine::kToastLines));
    EXPECT_TRUE(bounded.ends_with(engine::kEllipsis));
  }
}

}  // namespace
