// The content rules of a card set: each case puts a few cards among plain fillers and expects
// the problems the rules find, each naming its card.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/content/utf16.h"
#include "tests/support/temp_folder.h"
#include "tools/cards/card_builder.h"
#include "tools/cards/card_table.h"
#include "tools/cards/content_rules.h"

namespace {

namespace fs = std::filesystem;
using namespace lumvero;
using namespace lumvero::tools;

// The column order that all rows in this file follow. The rows of a case start at kind, since
// Table puts the level in front.
const char* kHeader = "level\tkind\tlanguage\tquestion\tanswer\tkeypad\tshortDescription\treading\n";

// A filler card that no rule minds: a one-word Latin question and an answer of its own.
std::string Filler(int level) {
  // Spells the level in base 26 after a "q", lowest digit first, so no two levels share a word:
  // level 1 gives "qb" and level 27 gives "qbb". Distinct answers keep the fillers clear of the
  // rule on repeated answers.
  std::string word = "q";
  for (int n = level; n > 0; n /= 26) word += static_cast<char>('a' + n % 26);
  return std::to_string(level) + "\tGameCard\t\tx" + word + "\t" + word + "\t" + word + "\t\t\n";
}

// A table of `size` levels: the given rows at their levels, fillers elsewhere.
std::string Table(int size, const std::map<int, std::string>& rows) {
  // Entries with a level above `size` are never looked up, so a case must keep its levels within
  // its size.
  std::string text = kHeader;
  for (int level = 1; level <= size; ++level) {
    auto it = rows.find(level);
    if (it == rows.end()) {
      text += Filler(level);
      continue;
    }
    // An entry may hold several lines. Each becomes a row of the same level, as a card in several
    // languages needs.
    std::istringstream lines(it->second);
    for (std::string line; std::getline(lines, line);) text += std::to_string(level) + "\t" + line + "\n";
  }
  return text;
}

// Takes a table through reading, building and the content rules. The first two must find nothing,
// so that the list returned holds what the rules say and a mistyped case fails by itself.
std::vector<std::string> Check(const std::string& tableText) {
  std::vector<std::string> problems;
  const lumvero::tools::Table table = ReadTable(tableText, TableFormat::Tsv, "t.tsv", problems);
  BuiltSet built = BuildCards(table, "t.tsv", BuildOptions{});
  EXPECT_TRUE(problems.empty() && built.problems.empty()) << testing::PrintToString(built.problems);
  // The caller decides how a card is named in a problem; here it is "level N", which the expected
  // texts begin with.
  return CheckContent(built.cards, built.readings, [](int level) { return "level " + std::to_string(level); });
}

// One set and the problems it must give, in order. An empty list means that the rules must accept
// the set.
struct RuleCase {
  const char* name;
  int size;
  std::map<int, std::string> rows;  // level -> "kind\tlanguage\tquestion\tanswer\tkeypad\tnote\treading" lines
  std::vector<std::string> problems;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RuleCase. Failures then show the case's name instead of a dump of its bytes.
void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.name; }

class ContentRulesTest : public ::testing::TestWithParam<RuleCase> {};

// Compares the full list, so a case also fails when the rules complain about a filler or report
// something twice.
TEST_P(ContentRulesTest, FindsWhatTheCaseHolds) {
  const RuleCase& c = GetParam();
  EXPECT_EQ(Check(Table(c.size, c.rows)), c.problems);
}

// Both riddles end with a tab after the question; a case adds answer, keypad, note and reading.
// This one is Persian and must have no reading, while the one below is Azerbaijani in Persian
// script and needs one.
const std::string kFaRiddle = "GameCard\t\tآن چیست که دندان دارد ولی گاز نمی‌گیرد؟\t";
const std::string kAzRiddle = "GameCard\t\tدیشلری وار، آمما هئچ کیمی دیشلمز. بو نه‌دیر؟\t";

// Sets have 100 or 200 levels because the rules ask for whole seasons of 100; the case with 150
// breaks just that. Levels 10 and 60 with one answer are 50 apart and clash, while 10 and 110 are
// exactly 100 apart and pass. A note counts like an answer: in ANoteCountsAsAnAnswer the later
// card is reported for the repeated word and the earlier one for naming it. Where a card breaks
// several rules, the expected list fixes the order of its problems.
INSTANTIATE_TEST_SUITE_P(
    Rules, ContentRulesTest,
    ::testing::Values(
        RuleCase{"CleanSet", 100, {{7, kFaRiddle + "شانه\tشانهک\t\t"}}, {}},
        RuleCase{"NotWholeSeasons", 150, {}, {"the set holds 150 levels, not a whole number of seasons of 100 levels"}},
        RuleCase{"SameAnswerWithin100Levels",
                 100,
                 {{10, kFaRiddle + "شانه\tشانهک\t\t"}, {60, "GameCard\t\tبا آن موی سر را مرتب می‌کنند. آن چیست؟\tشانه\tشانهک\t\t"}},
                 {"level 60: stands for «شانه» (answer, note or asked word) as level 10 does, fewer than 100 levels before"}},
        RuleCase{"SameAnswerAHundredLevelsApartIsFine",
                 200,
                 {{10, kFaRiddle + "شانه\tشانهک\t\t"}, {110, "GameCard\t\tبا آن موی سر را مرتب می‌کنند. آن چیست؟\tشانه\tشانهک\t\t"}},
                 {}},
        RuleCase{"ANoteCountsAsAnAnswer",
                 100,
                 {{5, kAzRiddle + "داراق\tداراقب\tشانه\tDişləri var, amma heç kimi dişləməz. Bu nədir?"},
                  {50, kFaRiddle + "شانه\tشانهک\t\t"}},
                 {"level 50: stands for «شانه» (answer, note or asked word) as level 5 does, fewer than 100 levels before",
                  "level 5: its note names «شانه», the answer of level 50"}},
        RuleCase{"NearIdenticalQuestions",
                 100,
                 {{3, kFaRiddle + "شانه\tشانهک\t\t"},
                  {90, "GameCard\t\tآن چيست كه دندان دارد، ولی گاز نمی‌گیرد!\tشانه\tشانهک\t\t"}},
                 {"level 90: the question holds the Arabic letter \"ي\" (U+064A): write ی",
                  "level 90: the question holds the Arabic letter \"ك\" (U+0643): write ک",
                  "level 90: stands for «شانه» (answer, note or asked word) as level 3 does, fewer than 100 levels before",
                  "level 90: its question is near-identical to the question of level 3"}},
        RuleCase{"ANoteThatRepeatsAnotherSaying",
                 100,
                 {{4, "GameCardBlankWord\t\tقطره قطره جمع گردد، وانگهی دریا شود.\tدریا\tدریاب\tاندک‌اندک جمع کردن\t"},
                  {40, "GameCardBlankWord\t\tداملا داملا گؤل اولار.\tگؤل\tگؤلب\tقطره قطره جمع گردد، وانگهی دریا شود\t"
                       "Damla-damla [göl] olar."}},
                 {"level 40: its note is near-identical to the question of level 4"}},
        RuleCase{"ANoteNamesALaterAnswer",
                 100,
                 {{20, "GameCard\t\tدر خانه‌ای سی و دو سرباز سفید ایستاده‌اند. آن سربازها چیستند؟\tدندان\tدندانب\tو نگهبان سرخ، زبان است\t"},
                  {80, "GameCard\t\tهمیشه خیس است و کارش حرف زدن است. آن چیست؟\tزبان\tزبانک\t\t"}},
                 {"level 20: the question writes «سربازها» without a zero-width non-joiner before «ها»",
                  "level 20: its note names «زبان», the answer of level 80"}},
        RuleCase{"AKeypadThatTypesTheNote",
                 100,
                 {{14, "GameCard\t\tبیر آغاجیم وار، اون ایکی بوداغی وار. بو نه‌دیر؟\tایل\tایلسک\tسال\tMənim bir ağacım var. Bu nədir?"},
                  {15, "GameCard\t\tگؤیدن گلیر، آغ پالتاردا. بو نه‌دیر؟\tقار\tقارلم\tبرف\tGöydən gəlir, ağ paltarda. Bu nədir?"}},
                 {"level 14: its keypad also types its note «سال» in as many slots: a second answer that would be called "
                  "wrong"}},
        RuleCase{"AnAnswerOfTwoWords",
                 100,
                 {{30, "GameCard\t\tآغ آت گلدی، قارا آت گئتدی. بو نه‌دیر؟\tگئجه گۆندۆز\tگئجهۆندز\t\tAğ at gəldi, qara at getdi. Bu nədir?"}},
                 {"level 30: the answer «گئجه گۆندۆز» can be typed on the same keys as «گۆندۆز گئجه»: ask for one word"}},
        RuleCase{"ACompoundAnswer",
                 100,
                 {{31, "GameCard\t\tهزار سوزن دارد ولی خیاط نیست. آن چیست؟\tجوجه‌تیغی\tجوهتیغ\t\t"}},
                 {"level 31: the answer «جوجه‌تیغی» holds a zero-width non-joiner: a compound is no answer here (its joiner "
                  "would be a key of its own); ask for one word"}},
        RuleCase{"VowelMarksAndJoiners",
                 100,
                 {{12, "GameCard\t\tشب‌ها پیدا می شود و روزها پنهانْ است. آن چیست؟\tستاره\tستارهب\t‌ستاره\t"}},
                 {"level 12: the question holds a vowel mark (U+0652): Persian-script texts are written without them",
                  "level 12: the question writes «روزها» without a zero-width non-joiner before «ها»",
                  "level 12: the question writes «می» apart: join it to its word with a zero-width non-joiner",
                  "level 12: the note has a zero-width non-joiner at 0 that does not stand between two letters"}},
        RuleCase{"AzerbaijaniNeedsAReading",
                 100,
                 {{8, kAzRiddle + "داراق\tداراقب\t\t"},
                  {9, "GameCardBlankWord\t\tداملا داملا گؤل اولار.\tگؤل\tگؤلب\t\tDamla-damla göl olar."},
                  {11, "GameCardEquivalent\t\t«سو» سؤزۆنۆن فارسجاسی نه‌دیر؟\tآب\tآبس\t\t"},
                  {13, kFaRiddle + "شانه\tشانهک\t\tŞanə nədir?"}},
                 {"level 8: its question is Azerbaijani in Persian script, but it has no reading (the reading column) for "
                  "the Azerbaijani voice",
                  "level 9: its reading must mark the hidden word once, as [word]",
                  "level 13: has a reading, but its question is not Azerbaijani in Persian script"}},
        RuleCase{"AMultiLanguageCardReadsItsAzerbaijaniText",
                 100,
                 {{6, "MultiLangGameCard\tfaz\tگؤیدن گلیر آغ پالتاردا. بو نه‌دیر؟\tقار\tقارب\t\t\n"
                      "MultiLangGameCard\tfa\tبا لباس سفید از آسمان می‌آید. آن چیست؟\tبرف\tبرفک\t\t\n"
                      "MultiLangGameCard\taz\tGöydən gəlir ağ paltarda. Bu nədir?\tqar\tqarb\t\t\n"
                      "MultiLangGameCard\ttr\tGökten gelir beyaz giysiyle. Nedir bu?\tkar\tkarb\t\t\n"
                      "MultiLangGameCard\ten\tIt comes down from the sky dressed in white. What is it?\tsnow\tsnowb\t\t"}},
                 {}}));

// The Persian examples are chosen to be tempting: one talks about Azerbaijani and quotes a word of
// it, and another contains ؤ, a letter that the Azerbaijani examples use as well. Neither may tip
// the verdict.
TEST(LooksAzerbaijani, TellsTheTwoLanguagesApart) {
  for (const char* az : {"دیشلری وار، آمما هئچ کیمی دیشلمز؛ بو نه‌دیر؟", "آج تویوق یوخوسوندا داری گؤرر.",
                         "یئددی اؤلچ، بیر بیچ.", "«سو» سؤزۆنۆن فارسجاسی نه‌دیر؟"})
    EXPECT_TRUE(LooksAzerbaijani(ToUtf16(az))) << az;
  for (const char* fa : {"آن چیست که هر چه از آن برداری، بزرگ‌تر می‌شود؟", "معادل فارسی واژه‌ی ترکی آذربایجانی «داش» چیست؟",
                         "مار گزیده از ریسمان سیاه و سفید می‌ترسد.", "رؤیا را در خواب می‌بینی."})
    EXPECT_FALSE(LooksAzerbaijani(ToUtf16(fa))) << fa;
}

TEST(Readings, GoToTheirFileAndBack) {
  // The second reading holds a tab, a backslash and a newline. Written as they are, the tab and
  // the newline would split its row, so the text form has to escape them and reading has to undo
  // that.
  const Readings readings{{2, "Damla-damla [göl] olar."}, {30, "Bir\tiki\\üç\nson"}};
  std::vector<std::string> problems;
  EXPECT_EQ(ReadingsFromText(ReadingsToText(readings), "r.tsv", problems), readings);
  EXPECT_TRUE(problems.empty());
  ReadingsFromText("level\treading\nx\tBir\n", "r.tsv", problems);
  EXPECT_EQ(problems, std::vector<std::string>{"r.tsv:2: level must be a number from 1"});
}

// The program: build refuses a set that breaks a rule and writes nothing; validate reads the
// readings the build wrote beside the cards; --draft leaves the rules out.
class ContentToolTest : public ::testing::Test {
 protected:
  // Runs the program with its normal output thrown away and returns the exit code, or -1 if it did
  // not end by itself. What it wrote to the error stream is handed over when the caller passes a
  // string for it.
  int Tool(const std::string& args, std::string* err = nullptr) {
    const std::string command = std::string("'") + LUMVERO_CARDS_TOOL + "' " + args + " >/dev/null 2>'" +
                                (dir / "err").string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(dir / "err");
    std::ostringstream text;
    text << in.rdbuf();
    if (err) *err = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Returns the path already quoted for the shell, ready to go into Tool's arguments. It creates
  // no folders, so the name must be a plain file name.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return "'" + (dir / name).string() + "'";
  }
  testing_support::TempFolder temp{"lumvero-rules"};
  fs::path dir = temp.path();
};

TEST_F(ContentToolTest, BuildRefusesNamingTheCardAndValidateReadsTheReadings) {
  // One Azerbaijani riddle without a reading among 99 fillers: a whole season with a single fault,
  // which makes the exact match on the error text possible.
  const std::string bad = Write("bad.tsv", Table(100, {{8, kAzRiddle + "داراق\tداراقب\t\t"}}));
  std::string err;
  EXPECT_EQ(Tool("build " + bad + " '" + (dir / "out").string() + "'", &err), 1);
  // A build names the table and the level; validate, further down, has no table and names the
  // card's own file for the same problem.
  EXPECT_EQ(err, (dir / "bad.tsv").string() +
                     ": level 8: its question is Azerbaijani in Persian script, but it has no reading (the reading "
                     "column) for the Azerbaijani voice\n");
  EXPECT_FALSE(fs::exists(dir / "out"));
  // The same table passes as a draft, so the refusal came from the content rules and not from the
  // table.
  EXPECT_EQ(Tool("build " + bad + " '" + (dir / "draft").string() + "' --draft", &err), 0) << err;

  const std::string good =
      Write("good.tsv", Table(100, {{8, kAzRiddle + "داراق\tداراقب\t\tDişləri var, amma heç kimi dişləməz. Bu nədir?"}}));
  const std::string out = "'" + (dir / "out").string() + "'";
  ASSERT_EQ(Tool("build " + good + " " + out, &err), 0) << err;
  ASSERT_TRUE(fs::exists(dir / "out" / kReadingsFile));
  EXPECT_EQ(Tool("validate " + out, &err), 0) << err;
  // With this file gone the card counts as having no reading, although its JSON is untouched. This
  // shows that validate takes the readings from here, so the file has to travel with the cards.
  fs::remove(dir / "out" / kReadingsFile);
  EXPECT_EQ(Tool("validate " + out, &err), 1);
  EXPECT_EQ(err, (dir / "out" / "level_0008.json").string() +
                     ": its question is Azerbaijani in Persian script, but it has no reading (the reading column) for "
                     "the Azerbaijani voice\n");
  // The draft check passes on the very folder that has just failed, because it leaves out the rule
  // about readings.
  EXPECT_EQ(Tool("validate " + out + " --draft", &err), 0) << err;
}

}  // namespace
