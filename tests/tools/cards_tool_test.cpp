// Runs the lumvero-cards program itself: table -> JSON cards -> loader, and broken sets. The small
// sets here are drafts (--draft): the content rules of a whole set have tests of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "game/content/card_json.h"
#include "game/content/card_loader.h"
#include "game/content/game_card_blank_word.h"
#include "game/content/multi_lang_game_card.h"
#include "game/content/utf16.h"
#include "sdk/rtl/rtl_fix.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace lumvero;

// An exit of -1 means that the program did not end by itself, for instance because a signal
// stopped it.
struct ToolRun {
  int exit = -1;
  std::string out, err;
};

// Binary mode keeps the bytes as they are, which the size and equality checks below depend on. A
// file that cannot be opened gives an empty string, not an error.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A final newline adds no empty line, and an empty text gives no lines, so the result can be
// compared directly with a list of expected problems.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Runs the built program through the shell inside a temporary folder. All runs of one test share
// that folder, so a test can build a set, edit its files with Write and run the tool on it again.
class CardsToolTest : public ::testing::Test {
 protected:
  ToolRun Tool(const std::string& args) {
    // The arguments go into the command as they are, so paths must come quoted from Path. Each run
    // overwrites the captured "out" and "err".
    const std::string command = std::string("'") + LUMVERO_CARDS_TOOL + "' " + args + " >'" + (dir / "out").string() +
                                "' 2>'" + (dir / "err").string() + "'";
    const int status = std::system(command.c_str());
    ToolRun r;
    // std::system returns a wait status, from which the exit code has to be extracted.
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(dir / "out");
    r.err = Slurp(dir / "err");
    return r;
  }
  std::string Path(const std::string& name) const { return "'" + (dir / name).string() + "'"; }
  void Write(const std::string& name, const std::string& text) {
    // Lets names such as "set/level_0002.json" work even when the folder is not there yet.
    fs::create_directories((dir / name).parent_path());
    std::ofstream(dir / name, std::ios::binary) << text;
  }

  testing_support::TempFolder temp{"lumvero-tool"};
  // Needs temp to be constructed first, so the two must keep this order.
  fs::path dir = temp.path();
};

// What play must show for each row of the table below.
struct Expected {
  int level;
  const char* kind;
  std::u16string question;  // GetQuestion()
  std::u16string slots;     // GetAnswer() as a string
  std::u16string answerText;
  std::u16string keypad;    // empty: made by --make-keypad
};

// Ten rows for six cards. Level 1 leaves its kind empty and becomes a GameCard; its doubled
// backslash reaches the tool as an escaped tab, which play shows as four spaces. Level 2 finds its
// blank by the answer, level 3 by the brackets. Level 5 and the English row of level 6 have no
// keypad, so one must be made for them. Level 6 takes five rows, one for each language.
const char* kTsv =
    "level\tkind\tquestion\tanswer\tkeypad\tshortDescription\tclip\tclipLength\tmuteStartTime\tmuteLength\tstartIndex\t"
    "length\tguide\tsoundTimes\tlanguage\n"
    "# a comment\n"
    "1\t\tآن چیست که\\tدندان دارد؟\tشانه\tشانهک\t\tsounds/cards/1.ogg\t2.5\t\t\t\t\t\t\t\n"
    "2\tGameCardBlankWord\tداملا داملا گؤل اولار\tگؤل\tگؤلب\tمثل\t\t\t1.3\t0.6\t\t\t\t\t\n"
    "3\tGameCardBlankWord\tabc [XYZ] def\t\tXYZ\t\t\t\t0.5\t0.5\t\t\t\t\t\n"
    "4\tGameCardEquivalent\tمعادل «کامپیوتر»؟\tرایانه\tرایانهس\t\t\t\t\t\t\t\tفرهنگستان\t\t\n"
    "5\tExtendedGameCard\tq\tab cd\t\t\t\t\t\t\t\t\t\t0.2:0.5 1:0.3\t\n"
    "6\tMultiLangGameCard\tسوال fa\tیک دو\tیکدو \t\t\t\t\t\t\t\t\t\tfa\n"
    "6\tMultiLangGameCard\tsual\tbir iki\tbirk \t\t\t\t\t\t\t\t\t\taz\n"
    "6\tMultiLangGameCard\tسوال\tبیر\tبیر\t\t\t\t\t\t\t\t\t\tFazari\n"
    "6\tMultiLangGameCard\tsoru\tbir\tbir\t\t\t\t\t\t\t\t\t\ttr\n"
    "6\tMultiLangGameCard\tquestion\tone\t\t\t\t\t\t\t\t\t\t\ten\n";

// Level 6 is missing here because its texts depend on the language; the test checks it after the
// loop. In level 5 the slots drop the space that the answer text keeps, and in level 2 the short
// description follows the answer in parentheses.
const Expected kExpected[] = {
    {1, "GameCard", u"آن چیست که    دندان دارد؟", u"شانه", u"شانه", u"شانهک"},
    {2, "GameCardBlankWord", u"داملا داملا --- اولار", u"گؤل", u"گؤل (مثل)", u"گؤلب"},
    {3, "GameCardBlankWord", u"abc --- def", u"XYZ", u"XYZ", u"XYZ"},
    {4, "GameCardEquivalent", u"معادل «کامپیوتر»؟", u"رایانه", u"رایانه", u"رایانهس"},
    {5, "ExtendedGameCard", u"q", u"abcd", u"ab cd", u""},
};

// The same table as CSV, for the other reader.
std::string ToCsv(const std::string& tsv) {
  // Puts quotes round each cell without doubling quotes inside it, so it suits tables that contain
  // no double quote, as kTsv does.
  std::string csv;
  for (const std::string& line : Lines(tsv)) {
    std::string row, cell;
    std::istringstream cells(line);
    bool first = true;
    // getline yields no cell after a final tab, so a row whose last cell is empty comes out one
    // cell short; the reader fills that in as empty.
    for (std::string c; std::getline(cells, c, '\t');) {
      row += (first ? "" : ",") + ("\"" + c + "\"");
      first = false;
    }
    csv += row + "\n";
  }
  return csv;
}

// The parameter is the file extension. It selects the text that is written and, through the name,
// the reader the tool uses.
class RoundTripTest : public CardsToolTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RoundTripTest, TableToCardsToLoaderGivesWhatTheTableSays) {
  const std::string name = std::string("cards.") + GetParam();
  Write(name, std::string(GetParam()) == "tsv" ? kTsv : ToCsv(kTsv));
  const ToolRun build = Tool("build " + Path(name) + " " + Path("set") + " --make-keypad --decoys 3 --seed 9 --draft");
  ASSERT_EQ(build.exit, 0) << build.err;
  // The count is of cards, not rows: the five rows of level 6 make one card.
  EXPECT_EQ(build.out, (dir / "set").string() + ": 6 cards, no problems\n");

  const CardSet set = LoadCardFolder(dir / "set");
  ASSERT_TRUE(set.ok()) << testing::PrintToString(set.problems);
  ASSERT_EQ(set.cards.size(), 6u);
  for (const Expected& e : kExpected) {
    // A loaded set is in level order from 1, so level N stands at index N - 1.
    const GameCard& card = *set.cards[static_cast<std::size_t>(e.level - 1)];
    SCOPED_TRACE(e.level);
    EXPECT_EQ(card.GetLevel(), e.level);
    EXPECT_EQ(CardKind(card), e.kind);
    EXPECT_EQ(card.GetQuestion(), e.question);
    const std::vector<char16_t> slots = card.GetAnswer();
    EXPECT_EQ(std::u16string(slots.begin(), slots.end()), e.slots);
    EXPECT_EQ(card.AnswerText(), e.answerText);
    const auto& keypad = card.GetKeypadChars();
    if (!e.keypad.empty()) {
      EXPECT_EQ(std::u16string(keypad.begin(), keypad.end()), e.keypad);
    } else {
      // Made keypads vary with the seed, so only the size is fixed: level 5 has the slots a, b, c
      // and d plus 3 decoys, 7 keys.
      EXPECT_EQ(keypad.size(), std::set<char16_t>(slots.begin(), slots.end()).size() + 3);
    }
    // The right-to-left form is made from the question as shown, with the blank already replaced
    // by dashes.
    EXPECT_EQ(card.rtlQuestion, rtl::Fix(ToUtf8(e.question)));
  }
  EXPECT_EQ(set.cards[0]->GetClip()->path, "sounds/cards/1.ogg");
  EXPECT_EQ(set.cards[0]->GetClip()->length, 2.5f);
  const auto& blank = dynamic_cast<const GameCardBlankWord&>(*set.cards[1]);
  // The table gives no position, so the tool worked it out: two words of 5 letters, each with a
  // space after it, put the blank at 12.
  EXPECT_EQ(blank.extra.startIndex, 12);
  EXPECT_EQ(blank.extra.length, 3);
  EXPECT_FLOAT_EQ(blank.extra.muteStartTime, 1.3f);
  const auto& bracketed = dynamic_cast<const GameCardBlankWord&>(*set.cards[2]);
  // The brackets mark the blank and are no part of the full question. The answer column was empty,
  // so the answer comes from them too.
  EXPECT_EQ(bracketed.GetFullQuestion(), u"abc XYZ def");

  const auto& multi = dynamic_cast<const MultiLangGameCard&>(*set.cards[5]);
  EXPECT_EQ(multi.texts.size(), 5u);
  EXPECT_EQ(multi.GetQuestion(Languages::fa), u"سوال fa");
  // Unlike level 5, this kind keeps the space in its answer as a slot, hence the 5 slots in the
  // output of show below.
  EXPECT_EQ(multi.GetAnswerChars(Languages::fa), ToChars("یک دو"));
  EXPECT_EQ(multi.GetKeypadChars(Languages::az), ToChars("birk "));
  // The row with language "Fazari" ends up under faz.
  EXPECT_EQ(multi.GetQuestion(Languages::faz), u"سوال");
  // The three distinct letters of "one" plus the 3 decoys asked for.
  EXPECT_EQ(multi.GetKeypadChars(Languages::en).size(), 3u + 3u);

  const ToolRun show = Tool("show " + Path("set") + " 6 --language Persian");
  EXPECT_EQ(show.exit, 0) << show.err;
  EXPECT_NE(show.out.find("question:      سوال fa"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("answer slots:  5:"), std::string::npos) << show.out;
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTripTest, ::testing::Values("tsv", "csv"));

// Level 5 has no keypad in the table, so its file depends on the seed. Level 1 brings its own, so
// its file must be the same for different seeds.
TEST_F(CardsToolTest, MadeKeypadsAreReproducible) {
  Write("cards.tsv", kTsv);
  ASSERT_EQ(Tool("build " + Path("cards.tsv") + " " + Path("a") + " --make-keypad --seed 5 --draft").exit, 0);
  ASSERT_EQ(Tool("build " + Path("cards.tsv") + " " + Path("b") + " --make-keypad --seed 5 --draft").exit, 0);
  ASSERT_EQ(Tool("build " + Path("cards.tsv") + " " + Path("c") + " --make-keypad --seed 6 --draft").exit, 0);
  EXPECT_EQ(Slurp(dir / "a" / "level_0005.json"), Slurp(dir / "b" / "level_0005.json"));
  EXPECT_NE(Slurp(dir / "a" / "level_0005.json"), Slurp(dir / "c" / "level_0005.json"));
  EXPECT_EQ(Slurp(dir / "a" / "level_0001.json"), Slurp(dir / "c" / "level_0001.json")) << "given keypads stay";
}

TEST_F(CardsToolTest, ABrokenSetGivesOneLinePerProblemWithItsFile) {
  Write("cards.tsv", kTsv);
  ASSERT_EQ(Tool("build " + Path("cards.tsv") + " " + Path("set") + " --make-keypad --draft").exit, 0);
  const fs::path set = dir / "set";
  // Break three cards in three ways and leave the others alone.
  std::string two = Slurp(set / "level_0002.json");
  // The search text relies on how the tool lays out its JSON. If that changes, find returns npos
  // and replace throws, so the test fails instead of going on with an unbroken card. The new
  // keypad lacks two letters of the answer.
  two.replace(two.find("\"keypad\": \"گؤلب\""), std::string("\"keypad\": \"گؤلب\"").size(), "\"keypad\": \"گب\"");
  Write("set/level_0002.json", two);
  Write("set/level_0004.json", R"({"kind": "GameCardRiddle", "level": 4})");
  std::string five = Slurp(set / "level_0005.json");
  // 10 is the length of the text being replaced, from the opening quote to the digit. The level
  // becomes a string, which the loader must not convert.
  five.replace(five.find("\"level\": 5"), 10, "\"level\": \"5\"");
  Write("set/level_0005.json", five);

  // One run must report all three files, so the check may not stop at the first broken card.
  const ToolRun r = Tool("validate " + Path("set") + " --draft");
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.out, "");
  const std::vector<std::string> expected{
      (set / "level_0002.json").string() + ": the answer cannot be typed from the keypad: it lacks \"ؤ\" (U+0624), \"ل\" (U+0644)",
      (set / "level_0004.json").string() + ": unknown kind \"GameCardRiddle\"",
      (set / "level_0005.json").string() + ": member \"level\" must be an integer",
  };
  // An exact match also proves that the untouched cards are not mentioned.
  EXPECT_EQ(Lines(r.err), expected);

  const ToolRun show = Tool("show " + Path("set/level_0002.json"));
  EXPECT_EQ(show.exit, 1) << "show also reports the card's problems";
  EXPECT_EQ(Lines(show.err), std::vector<std::string>{expected[0]});
}

TEST_F(CardsToolTest, ACardThatIsNotWhatTheIndexListsIsNamedWithItsFile) {
  Write("cards.tsv", kTsv);
  ASSERT_EQ(Tool("build " + Path("cards.tsv") + " " + Path("set") + " --make-keypad --draft").exit, 0);
  const fs::path set = dir / "set";
  ASSERT_TRUE(fs::exists(set / kCardIndexFile));
  // Changed by hand and still sound cards: the game would find them only when they are played.
  const std::string one = (set / "level_0001.json").string(), three = (set / "level_0003.json").string();
  // Taken before the edits, since these are the sizes the index recorded at build time.
  const auto oneBytes = fs::file_size(one), threeBytes = fs::file_size(three);
  std::string four = Slurp(set / "level_0004.json");
  // One digit replaces another, so the size of this copy stays that of the real level 4 card and
  // differs from what the index lists for level 1.
  four.replace(four.find("\"level\": 4"), 10, "\"level\": 1");
  Write("set/level_0001.json", four);
  // Trailing white space keeps the JSON valid but adds 4 bytes, so only the size gives the change
  // away.
  Write("set/level_0003.json", Slurp(three) + "\n  \n");

  const ToolRun r = Tool("validate " + Path("set") + " --draft");
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.out, "");
  // The order matters: both size problems come first, then the kind. The swapped card is named
  // twice, because its size and its kind both differ from the index.
  EXPECT_EQ(Lines(r.err),
            (std::vector<std::string>{
                one + ": " + std::to_string(four.size()) + " bytes where the index says " + std::to_string(oneBytes) +
                    "; build the set again",
                three + ": " + std::to_string(threeBytes + 4) + " bytes where the index says " +
                    std::to_string(threeBytes) + "; build the set again",
                one + ": a GameCardEquivalent where the index says GameCard; build the set again"}));

  // A card past the index's last, and a broken card, which is named once, by its problem.
  ASSERT_EQ(Tool("build " + Path("cards.tsv") + " " + Path("set") + " --make-keypad --draft").exit, 0);
  std::string six = Slurp(set / "level_0006.json");
  six.replace(six.find("\"level\": 6"), 10, "\"level\": 7");
  Write("set/level_0007.json", six);
  Write("set/level_0002.json", R"({"kind": "GameCardBlankWord", "level": 2, )");
  const std::vector<std::string> lines = Lines(Tool("validate " + Path("set") + " --draft").err);
  ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(lines);
  // rfind with position 0 tests whether the line begins with this text; the parser's own details
  // after it are left open.
  EXPECT_EQ(lines[0].rfind((set / "level_0002.json").string() + ": not valid JSON", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], (set / kCardIndexFile).string() + ": lists fewer cards than the folder holds; build the set again");
}

TEST_F(CardsToolTest, ABrokenTableWritesNothing) {
  Write("bad.tsv",
        "level\tkind\tquestion\tanswer\tkeypad\tguide\tstartIndex\tcolour\n"
        "1\tRiddle\tq\ta\ta\t\t\t\n"
        "2\tGameCard\tq\ta\ta\tnote\t\t\n"
        "2\tGameCard\tq\ta\ta\t\t\t\n"
        "4\tGameCardBlankWord\tabc\tzz\tz\t\t\t\n"
        "x\tGameCard\tq\ta\ta\t\t\t\n");
  // Run without --draft, yet the problems are those of the table itself.
  const ToolRun r = Tool("build " + Path("bad.tsv") + " " + Path("written"));
  EXPECT_EQ(r.exit, 1);
  const std::string t = (dir / "bad.tsv").string();
  // The problems come in the order in which the stages find them, not by line: the column and the
  // unreadable level first, the cells and levels of the rows after that, the blank's position
  // last. Level 3 is missing because the rows reach levels 1, 2 and 4 only.
  const std::vector<std::string> expected{
      t + ": unknown column \"colour\"",
      t + ":6: level must be a whole number, not \"x\"",
      t + ":2: unknown kind \"Riddle\"",
      t + ":4: level 2 appears again (first at line 3); only MultiLangGameCard rows share a level",
      t + ":3: column guide does not belong to a GameCard",
      t + ": level 3 missing",
      t + ":5: the answer is not in the question: give startIndex and length",
  };
  EXPECT_EQ(Lines(r.err), expected);
  EXPECT_FALSE(fs::exists(dir / "written"));
}

// Both run with --draft: the game's own checks, without the content rules of a finished set.
TEST_F(CardsToolTest, ClipsOutsideTheAssetsAreRefusedWithTheirCard) {
  // The third row is a plain relative path and must not be reported, although the test writes no
  // such clip: the rule looks at the path alone.
  Write("bad.tsv",
        "level\tquestion\tanswer\tkeypad\tclip\n"
        "1\tq\ta\ta\t../../../../etc/passwd\n"
        "2\tq\ta\ta\t/etc/passwd\n"
        "3\tq\ta\ta\tnarration/level_0003.ogg\n");
  const ToolRun built = Tool("build " + Path("bad.tsv") + " " + Path("written") + " --draft");
  EXPECT_EQ(built.exit, 1);
  const std::string t = (dir / "bad.tsv").string();
  EXPECT_EQ(Lines(built.err),
            (std::vector<std::string>{
                t + ":2: level 1: clip \"../../../../etc/passwd\" must name a file under the assets folder: it leaves "
                    "its folder (..)",
                t + ":3: level 2: clip \"/etc/passwd\" must name a file under the assets folder: it is absolute"}));
  EXPECT_FALSE(fs::exists(dir / "written"));

  // A card file edited by hand says the same when it is validated.
  Write("cards.tsv", "level\tquestion\tanswer\tkeypad\n1\tq\ta\ta\n");
  ASSERT_EQ(Tool("build " + Path("cards.tsv") + " " + Path("set") + " --draft").exit, 0);
  std::string one = Slurp(dir / "set" / "level_0001.json");
  // Inserts the clip right after the level, whose text is 10 characters long. The same path is now
  // refused by the loader, which names the JSON member instead of a table line.
  one.replace(one.find("\"level\": 1"), 10, "\"level\": 1, \"clip\": {\"path\": \"../../../../etc/passwd\"}");
  Write("set/level_0001.json", one);
  const ToolRun validated = Tool("validate " + Path("set") + " --draft");
  EXPECT_EQ(validated.exit, 1);
  EXPECT_EQ(Lines(validated.err),
            std::vector<std::string>{(dir / "set" / "level_0001.json").string() +
                                     ": member \"clip.path\" \"../../../../etc/passwd\" must name a file under the "
                                     "assets folder: it leaves its folder (..)"});
}

TEST_F(CardsToolTest, BytesThatAreNotUtf8AreReplacedWithAWarning) {
  // C3 opens a two-byte sequence but a space follows, and FF never occurs in UTF-8. Each of them
  // becomes one U+FFFD, while the line gets a single warning and the build still succeeds.
  Write("cards.tsv", "level\tquestion\tanswer\tkeypad\n1\tq\xC3 \xFF\ta\ta\n2\tq\tb\tb\n");
  const ToolRun r = Tool("build " + Path("cards.tsv") + " " + Path("set") + " --draft");
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(Lines(r.err), std::vector<std::string>{"warning: " + (dir / "cards.tsv").string() +
                                                   ":2: not UTF-8; the bad bytes are replaced by U+FFFD"});
  CardSet set = LoadCardFolder(dir / "set");
  ASSERT_TRUE(set.ok()) << testing::PrintToString(set.problems);
  EXPECT_EQ(set.cards[0]->text.question, u"q\uFFFD \uFFFD");
}

TEST_F(CardsToolTest, BlankWordPositionsThatDoNotFitFailWithTheCardsName) {
  // A start of 2 and a length of 5 reach to 7, past the end of the three-letter question.
  Write("bad.tsv", "level\tkind\tquestion\tanswer\tkeypad\tstartIndex\tlength\n1\tGameCardBlankWord\tabc\tx\tx\t2\t5\n");
  const ToolRun r = Tool("build " + Path("bad.tsv") + " " + Path("written"));
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(Lines(r.err), std::vector<std::string>{(dir / "bad.tsv").string() + ":2: card level_0001 has error."});
}

TEST_F(CardsToolTest, ABlankOnAnotherWordIsRefusedWithWhatTheCardWouldRead) {
  // startIndex 23 is the word «گوش»; with the answer «موش» the saying would lose its ears.
  Write("bad.tsv",
        "level\tkind\tquestion\tanswer\tkeypad\tstartIndex\n"
        "1\tGameCardBlankWord\tدیوار موش دارد، موش هم گوش دارد.\tموش\tموشب\t23\n"
        "2\tGameCardBlankWord\tدیوار موش دارد، موش هم گوش دارد.\tگوش\tگوشب\t23\n");
  const ToolRun r = Tool("build " + Path("bad.tsv") + " " + Path("written") + " --draft");
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(Lines(r.err),
            std::vector<std::string>{(dir / "bad.tsv").string() +
                                     ":2: level 1: the saying holds «گوش» at startIndex 23, not the answer "
                                     "«موش»: the card would read «دیوار موش دارد، موش هم موش دارد.»"});
  EXPECT_FALSE(fs::exists(dir / "written"));
}

TEST_F(CardsToolTest, StatsGiveEachFramesAndTheDescriptionsSharePerLanguageAndSeason) {
  // One row a line, cells separated by |.
  const std::vector<std::string> rows{
      "level|kind|language|question|answer|keypad|reading|style",
      "1|GameCard||آن چیست که دندان دارد ولی گاز "
      "نمی‌گیرد؟|شانه|شانه||description",
      "2|GameCard||چیست آن که هر چه بیشتر بشویی، کوچک‌تر "
      "می‌شود؟|صابون|صابون||",
      "3|GameCard||آن کدام است که فقط با چشم بسته دیده می‌شود؟|خواب|خواب||",
      "4|GameCard||بیغی وار، کیشی دئییل. بو نه‌دیر؟|پیشیک|پیشیک|Bığı var, kişi deyil. Bu "
      "nədir?|",
      "5|MultiLangGameCard|faz|آغاجدان اوزون، اوتدان قیسا.|یول|یول||description",
      "5|MultiLangGameCard|fa|از درخت درازتر و از علف کوتاه‌تر است.|راه|راه||",
      "5|MultiLangGameCard|az|Ağacdan uzun, otdan qısa.|yol|yol||",
      "5|MultiLangGameCard|tr|Ağaçtan uzun, ottan kısa.|yol|yol||",
      "5|MultiLangGameCard|en|Longer than a tree, lower than the grass.|road|road||",
      "6|GameCardBlankWord||یک دست صدا ندارد.|صدا|صدا||",
      "7|GameCard||همیشه می‌آید ولی هرگز نمی‌رسد. حدس بزن!|فردا|فردا||",
      "8|GameCard||قیش گئدر، او گلر. تاپ گؤرۆم!|یاز|یاز|Qış gedər, o gələr. Tap görüm!|"};
  std::string table;
  for (std::string row : rows) {
    std::replace(row.begin(), row.end(), '|', '\t');
    table += row + "\n";
  }
  Write("cards.tsv", table);
  ASSERT_EQ(Tool("build " + Path("cards.tsv") + " " + Path("set") + " --draft").exit, 0);
  const ToolRun r = Tool("stats " + Path("set"));
  EXPECT_EQ(r.exit, 0) << r.err;
  const std::string az =
      "3; no question 1 (33 %); «بو نه‌دیر؟» 1 (33 %); «تاپ گؤرۆم!» 1 (33 %); descriptions 1 (33 "
      "%)";
  const std::string fa =
      "5; «چیست» 2 (40 %); no question 1 (20 %); «بگو! حدس بزن!» 1 (20 %); «کدام» 1 (20 %); descriptions 2 (40 %)";
  EXPECT_EQ(Lines(r.out),
            (std::vector<std::string>{"Azerbaijani riddles, all seasons: " + az, "Azerbaijani riddles, season 1: " + az,
                                      "Persian riddles, all seasons: " + fa, "Persian riddles, season 1: " + fa}));
}

TEST_F(CardsToolTest, AKeypadForALanguageHoldsItsAlphabetOnly) {
  // With decoys to spare, the keypad holds the whole alphabet and nothing else.
  const std::pair<const char*, std::u16string> cases[] = {{"daraq --language az", u"abcçdeəfgğhxıijkqlmnoöprsştuüvyz"},
                                                          {"kar --language tr", u"abcçdefgğhıijklmnoöprsştuüvyz"},
                                                          {"comb --language en", u"abcdefghijklmnopqrstuvwxyz"}};
  for (const auto& [args, alphabet] : cases) {
    const ToolRun r = Tool(std::string("keypad ") + args + " --decoys 60 --seed 5");
    ASSERT_EQ(r.exit, 0) << r.err;
    std::u16string keys = ToUtf16(r.out.substr(0, r.out.find('\n')));
    std::sort(keys.begin(), keys.end());
    std::u16string sorted = alphabet;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(keys, sorted) << args;
  }
  EXPECT_EQ(Tool("keypad abc --language xx").exit, 1);
}

TEST_F(CardsToolTest, HelpAndUsage) {
  const ToolRun help = Tool("--help");
  EXPECT_EQ(help.exit, 0);
  for (const char* word : {"build", "validate", "show", "keypad", "--make-keypad", "--seed", "--decoys", "soundTimes",
                           "language", "startIndex", "Exit status"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  // A wrong call exits with 2 and points to --help. A missing folder, tested below, is a
  // well-formed call that fails, so it exits with 1.
  const std::pair<const char*, int> usages[] = {
      {"", 2}, {"frob", 2}, {"build only-one", 2}, {"validate a b", 2}, {"keypad x --seed", 2}, {"keypad x --decoys -1", 2},
      {"--what", 2}};
  for (const auto& [args, code] : usages) {
    const ToolRun r = Tool(args);
    EXPECT_EQ(r.exit, code) << args;
    EXPECT_NE(r.err.find("lumvero-cards --help"), std::string::npos) << args;
  }
  EXPECT_EQ(Tool("validate " + Path("none")).exit, 1);
  // Three letters and the newline make 4 bytes.
  EXPECT_EQ(Tool("keypad abc --decoys 0 --seed 3").out.size(), 4u);
}

// Keeps the sample cards in step with their table: after a change to the table, the JSON layout or
// the keypad maker, they have to be built again with seed 1. The test fails if LUMVERO_SOURCE_DIR
// is not set.
TEST_F(CardsToolTest, TheSampleSetIsWhatItsTableBuilds) {
  const char* source = std::getenv("LUMVERO_SOURCE_DIR");
  ASSERT_TRUE(source);
  const fs::path cards = fs::path(source) / "assets" / "cards";
  // No --draft here, so the sample must also satisfy the content rules.
  const ToolRun r = Tool("build '" + (cards / "cards.tsv").string() + "' " + Path("sample") + " --make-keypad --seed 1");
  ASSERT_EQ(r.exit, 0) << r.err;
  int count = 0;
  for (const auto& entry : fs::directory_iterator(cards)) {
    if (entry.path().extension() != ".json") continue;
    ++count;
    EXPECT_EQ(Slurp(entry.path()), Slurp(dir / "sample" / entry.path().filename())) << entry.path();
  }
  // Without this, a folder with no JSON files would pass, because the loop would compare nothing.
  EXPECT_GE(count, 3);
}

}  // namespace
