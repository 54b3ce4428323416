/*
 * Covers the building blocks of the card tools: ReadTable for TSV and CSV text, GuessFormat, and
 * MakeKeypad. Parsing is checked against exact cells, line numbers and problem texts. Keypads are
 * checked mostly by their properties, such as size, distinct letters and script, because the
 * decoys depend on a seed; comparing two runs then shows that the seed decides them.
 */
#include "tools/cards/card_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tools/cards/keypad_maker.h"

namespace {

using lumvero::tools::ReadTable;
using lumvero::tools::TableFormat;

TEST(CardTable, ReadsCellsOfBothFormats) {
  struct Case {
    const char* name;
    TableFormat format;
    const char* text;
    std::vector<std::vector<std::string>> rows;  // question, answer per row
    std::vector<int> lines;
  };
  const Case cases[] = {
      {"tsv", TableFormat::Tsv, "level\tquestion\tanswer\n1\tآب\tب\n2\ta\\tb\tc d\n", {{"آب", "ب"}, {"a\tb", "c d"}}, {2, 3}},
      {"tsv_crlf_bom_comments", TableFormat::Tsv, "\xEF\xBB\xBFlevel\tquestion\tanswer\r\n# note\r\n\r\n1\tq\ta\r\n",
       {{"q", "a"}}, {4}},
      {"tsv_short_row", TableFormat::Tsv, "level\tquestion\tanswer\n1\tq\n", {{"q", ""}}, {2}},
      {"csv", TableFormat::Csv, "level,question,answer\n1,q,a\n", {{"q", "a"}}, {2}},
      {"csv_quotes", TableFormat::Csv, "level,question,answer\n1,\"a, \"\"b\"\"\nc\",x\n2,\"\",y\n",
       {{"a, \"b\"\nc", "x"}, {"", "y"}}, {2, 4}},
      {"csv_escapes", TableFormat::Csv, "level,question,answer\r\n1,a\\nb,\\\\\r\n", {{"a\nb", "\\"}}, {2}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    // The name "t" stands in front of each problem's text, as the next test shows.
    const auto table = ReadTable(c.text, c.format, "t", problems);
    EXPECT_TRUE(problems.empty()) << c.name << testing::PrintToString(problems);
    ASSERT_EQ(table.rows.size(), c.rows.size()) << c.name;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(table.rows[i].Get("question"), c.rows[i][0]) << c.name;
      EXPECT_EQ(table.rows[i].Get("answer"), c.rows[i][1]) << c.name;
      EXPECT_EQ(table.rows[i].line, c.lines[i]) << c.name;
    }
  }
}

TEST(CardTable, ProblemsNameTheLine) {
  struct Case {
    TableFormat format;
    const char* text;
    std::string problem;
  };
  const Case cases[] = {
      {TableFormat::Tsv, "level\tlevel\n", "t:1: column \"level\" appears twice"},
      {TableFormat::Tsv, "level\tquestion\n1\tq\textra\n", "t:2: 3 cells, but the header names 2 columns"},
      {TableFormat::Csv, "level,question\n1,\"open\n", "t:2: a quoted cell is not closed"},
      {TableFormat::Csv, "", "t: no header row"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    ReadTable(c.text, c.format, "t", problems);
    // Comparing the whole list also demands that one mistake gives one problem and no follow-up.
    EXPECT_EQ(problems, std::vector<std::string>{c.problem}) << c.text;
  }
  // A known extension decides even against the content; otherwise a tab or a comma in the text
  // does.
  EXPECT_EQ(lumvero::tools::GuessFormat("x.tsv", "a,b"), TableFormat::Tsv);
  EXPECT_EQ(lumvero::tools::GuessFormat("x.csv", "a\tb"), TableFormat::Csv);
  EXPECT_EQ(lumvero::tools::GuessFormat("x.txt", "a\tb\n"), TableFormat::Tsv);
  EXPECT_EQ(lumvero::tools::GuessFormat("x", "a,b\n"), TableFormat::Csv);
}

TEST(KeypadMaker, AnswerLettersOncePlusDecoysOfTheSameScript) {
  struct Case {
    std::u16string answer;
    int decoys;
    bool arabic;
  };
  // A space in the answer counts as a key: "grand piano" has 9 distinct characters, so 3 decoys
  // make a keypad of 12.
  const Case cases[] = {{u"آب روان", 4, true}, {u"grand piano", 3, false}, {u"gözəl", 5, false}, {u"abc", 0, false}};
  for (const Case& c : cases) {
    const std::vector<char16_t> answer(c.answer.begin(), c.answer.end());
    const auto keypad = lumvero::tools::MakeKeypad(answer, c.decoys, 42);
    std::set<char16_t> distinct(answer.begin(), answer.end());
    EXPECT_EQ(keypad.size(), distinct.size() + static_cast<std::size_t>(c.decoys));
    EXPECT_EQ(std::set<char16_t>(keypad.begin(), keypad.end()).size(), keypad.size()) << "no letter twice";
    for (char16_t letter : distinct) EXPECT_NE(std::find(keypad.begin(), keypad.end(), letter), keypad.end());
    for (char16_t k : keypad) {
      if (!distinct.count(k)) {
        // Letters of the answer are left out here, so the script test applies to the decoys alone.
        EXPECT_EQ(k >= 0x0600 && k <= 0x06FF, c.arabic);
      }
    }
    EXPECT_EQ(lumvero::tools::MakeKeypad(answer, c.decoys, 42), keypad) << "the same seed, the same keypad";
  }
  const std::vector<char16_t> answer{u'a', u'b'};
  EXPECT_NE(lumvero::tools::MakeKeypad(answer, 6, 1), lumvero::tools::MakeKeypad(answer, 6, 2));
  // 26 is the whole Latin alphabet, a and b included, so asking for 100 decoys neither repeats a
  // letter nor loops for ever.
  EXPECT_EQ(lumvero::tools::MakeKeypad(answer, 100, 1).size(), 26u) << "decoys stop when the alphabet runs out";
}

// Decoys a player cannot rule out at a glance: the answer's look-alikes come first (one rare
// letter among them at most), and the other rare letters (ث ذ ض ظ ژ) only once the rest are used up.
TEST(KeypadMaker, DecoysLookLikeTheAnswerAndRareLettersComeLast) {
  const std::u16string bread = u"نان";
  const std::vector<char16_t> answer(bread.begin(), bread.end());
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    const auto keypad = lumvero::tools::MakeKeypad(answer, 4, seed);
    for (char16_t k : keypad) {
      // The answer has two distinct letters; the four decoys must all come from these six
      // look-alikes, whatever the seed.
      if (k != u'ن' && k != u'ا') {
        EXPECT_NE(std::u16string_view(u"بپتثیآ").find(k), std::u16string_view::npos) << seed;
      }
    }
    const auto wide = lumvero::tools::MakeKeypad(answer, 20, seed);
    int rare = 0;
    // Adds 1 for each key found among the five rare letters. One of them, ث, is also a look-alike
    // above, so it may be the one allowed.
    for (char16_t k : wide) rare += std::u16string_view(u"ثذضظژ").find(k) != std::u16string_view::npos;
    EXPECT_LE(rare, 1) << "20 decoys leave room enough for one rare letter at most, seed " << seed;
  }
}

}  // namespace

