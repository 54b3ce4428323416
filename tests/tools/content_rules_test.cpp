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

const char* kHeader =
    "level\tkind\tlanguage\tquestion\tanswer\tkeypad\tshortDescription\treading\talternatives\trepeatWhy\tstartIndex\n";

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

// A small lexicon: the concepts of the ant riddle in Persian, in Azerbaijani in both scripts
// and in English.
const char* kLexicon =
    "concept\twords\n"
    "small\tکوچک* بالاجا* balaca* small\n"
    "grain\tدانه* دن دنی dən* grain*\n"
    "summer\tتابستان* یای* yay* summer*\n"
    "winter\tزمستان* قیش* qış* winter*\n"
    "carry\tمی‌برد داشی* daşı* carr*\n"
    "store\tجمع تدارۆک* tədarük* stor*\n";

std::vector<std::string> Check(const std::string& tableText, const std::string& lexiconText = "") {
  std::vector<std::string> problems;
  const lumvero::tools::Table table = ReadTable(tableText, TableFormat::Tsv, "t.tsv", problems);
  BuiltSet built = BuildCards(table, "t.tsv", BuildOptions{});
  EXPECT_TRUE(problems.empty() && built.problems.empty()) << testing::PrintToString(built.problems);
  SetExtras extras{built.readings, built.notes,
                   lexiconText.empty() ? Lexicon{} : LexiconFromText(lexiconText, "lexicon.tsv", problems)};
  EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
  return CheckContent(built.cards, extras, [](int level) { return "level " + std::to_string(level); });
}

struct RuleCase {
  const char* name;
  int size;
  // level -> "kind\tlanguage\tquestion\tanswer\tkeypad\tnote\treading\talternatives\trepeatWhy\tstartIndex" lines
  std::map<int, std::string> rows;
  std::vector<std::string> problems;
  bool lexicon = false;  // checked with kLexicon
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RuleCase. Failures then show the case's name instead of a dump of its bytes.
void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.name; }

class ContentRulesTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ContentRulesTest, FindsWhatTheCaseHolds) {
  const RuleCase& c = GetParam();
  EXPECT_EQ(Check(Table(c.size, c.rows), c.lexicon ? kLexicon : ""), c.problems);
}

// Both riddles end with a tab after the question; a case adds answer, keypad, note and reading.
// This one is Persian and must have no reading, while the one below is Azerbaijani in Persian
// script and needs one.
const std::string kFaRiddle = "GameCard\t\tآن چیست که دندان دارد ولی گاز نمی‌گیرد؟\t";
const std::string kAzRiddle = "GameCard\t\tدیشلری وار، آمما هئچ کیمی دیشلمز. بو نه‌دیر؟\t";

INSTANTIATE_TEST_SUITE_P(
    Rules, ContentRulesTest,
    ::testing::Values(
        RuleCase{"CleanSet", 100, {{7, kFaRiddle + "شانه\tشانهک\t\t"}}, {}},
        RuleCase{"NotWholeSeasons", 150, {}, {"the set holds 150 levels, not a whole number of seasons of 100 levels"}},
        RuleCase{"SameAnswerWithin100Levels",
                 100,
                 {{10, kFaRiddle + "شانه\tشانهک\t\t"},
                  {60,
                   "GameCard\t\tبا آن موی سر را مرتب می‌کنند. آن "
                   "چیست؟\tشانه\tشانهک\t\t"}},
                 {"level 60: stands for «شانه» (answer, note or asked word) as level 10 does: ask another, or say why "
                  "it may in its repeatWhy column"}},
        RuleCase{"SameAnswerASeasonApartStillCounts",
                 300,
                 {{10, kFaRiddle + "شانه\tشانهک\t\t"},
                  {210,
                   "GameCard\t\tبا آن موی سر را مرتب می‌کنند. آن "
                   "چیست؟\tشانه\tشانهک\t\t"}},
                 {"level 210: stands for «شانه» (answer, note or asked word) as level 10 does: ask another, or say why "
                  "it may in its repeatWhy column"}},
        RuleCase{"ARepeatThatSaysWhyIsAllowed",
                 200,
                 {{10, kFaRiddle + "شانه\tشانهک\t\t"},
                  {110,
                   "GameCard\t\tبا آن موی سر را مرتب می‌کنند. آن چیست؟\tشانه\tشانهک\t\t\t\tthe comb again, "
                   "as "
                   "a "
                   "finale that looks back"}},
                 {}},
        RuleCase{
            "ANoteCountsAsAnAnswer",
            100,
            {{5, kAzRiddle + "داراق\tداراقب\tشانه\tDişləri var, amma heç kimi dişləməz. Bu nədir?"},
             {50, kFaRiddle + "شانه\tشانهک\t\t"}},
            {"level 50: stands for «شانه» (answer, note or asked word) as level 5 does: ask another, or say why it "
             "may in its repeatWhy column",
             "level 5: its note names «شانه», the answer of level 50"}},
        RuleCase{
            "NearIdenticalQuestions",
            100,
            {{3, kFaRiddle + "شانه\tشانهک\t\t"},
             {90,
              "GameCard\t\tآن چيست كه دندان دارد، ولی گاز "
              "نمی‌گیرد!\tشانه\tشانهک\t\t"}},
            {"level 90: the question holds the Arabic letter \"ي\" (U+064A): write ی",
             "level 90: the question holds the Arabic letter \"ك\" (U+0643): write ک",
             "level 90: stands for «شانه» (answer, note or asked word) as level 3 does: ask another, or say why it "
             "may in its repeatWhy column",
             "level 90: its question is near-identical to the question of level 3"}},
        RuleCase{"ANoteThatRepeatsAnotherSaying",
                 100,
                 {{4,
                   "GameCardBlankWord\t\tقطره قطره جمع گردد، وانگهی دریا شود.\tدریا\tدریاب\tاندک‌اندک "
                   "جمع "
                   "کردن\t"},
                  {40,
                   "GameCardBlankWord\t\tداملا داملا گؤل اولار.\tگؤل\tگؤلب\tقطره قطره جمع گردد، وانگهی دریا شود\t"
                   "Damla-damla [göl] olar."}},
                 {"level 40: its note is near-identical to the question of level 4"}},
        RuleCase{"ANoteNamesALaterAnswer",
                 100,
                 {{20,
                   "GameCard\t\tدر خانه‌ای سی و دو سرباز سفید ایستاده‌اند. آن سربازها "
                   "چیستند؟\tدندان\tدندانب\tو "
                   "نگهبان سرخ، زبان است\t"},
                  {80, "GameCard\t\tهمیشه خیس است و کارش حرف زدن است. آن چیست؟\tزبان\tزبانک\t\t"}},
                 {"level 20: the question writes «سربازها» without a zero-width non-joiner before «ها»",
                  "level 20: its note names «زبان», the answer of level 80"}},
        RuleCase{
            "AKeypadThatTypesTheNote",
            100,
            {{14,
              "GameCard\t\tبیر آغاجیم وار، اون ایکی بوداغی وار. بو نه‌دیر؟\tایل\tایلسک\tسال\tBir ağacım var, on iki "
              "budağı var. "
              "Bu nədir?"},
             {15,
              "GameCard\t\tگؤیدن گلیر، آغ پالتاردا. بو نه‌دیر؟\tقار\tقارلم\tبرف\tGöydən gəlir, ağ paltarda. "
              "Bu "
              "nədir?"}},
            {"level 14: its keypad also types its note «سال» in as many slots: a second answer that would be called "
             "wrong"}},
        RuleCase{
            "AnAnswerOfTwoWords",
            100,
            {{30,
              "GameCard\t\tآغ آت گلدی، قارا آت گئتدی. بو نه‌دیر؟\tگئجه گۆندۆز\tگئجهۆندز\t\tAğ at gəldi, qara "
              "at "
              "getdi. Bu nədir?"}},
            {"level 30: the answer «گئجه گۆندۆز» can be typed on the same keys as «گۆندۆز گئجه»: ask for one word"}},
        RuleCase{"ACompoundAnswer",
                 100,
                 {{31,
                   "GameCard\t\tهزار سوزن دارد ولی خیاط نیست. آن "
                   "چیست؟\tجوجه‌تیغی\tجوهتیغ\t\t"}},
                 {"level 31: the answer «جوجه‌تیغی» holds a zero-width non-joiner: a compound is no answer here "
                  "(its "
                  "joiner "
                  "would be a key of its own); ask for one word"}},
        RuleCase{"VowelMarksAndJoiners",
                 100,
                 {{12,
                   "GameCard\t\tشب‌ها پیدا می شود و روزها پنهانْ است. آن "
                   "چیست؟\tستاره\tستارهب\t‌ستاره\t"}},
                 {"level 12: the question holds a vowel mark (U+0652): Persian-script texts are written without them",
                  "level 12: the question writes «روزها» without a zero-width non-joiner before «ها»",
                  "level 12: the question writes «می» apart: join it to its word with a zero-width non-joiner",
                  "level 12: the note has a zero-width non-joiner at 0 that does not stand between two letters"}},
        RuleCase{
            "AzerbaijaniNeedsAReading",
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
                 {{6,
                   "MultiLangGameCard\tfaz\tگؤیدن گلیر آغ پالتاردا. بو "
                   "نه‌دیر؟\tقار\tقارب\t\t\n"
                   "MultiLangGameCard\tfa\tبا لباس سفید از آسمان می‌آید. آن "
                   "چیست؟\tبرف\tبرفک\t\t\n"
                   "MultiLangGameCard\taz\tGöydən gəlir ağ paltarda. Bu nədir?\tqar\tqarb\t\t\n"
                   "MultiLangGameCard\ttr\tGökten gelir beyaz giysiyle. Nedir bu?\tkar\tkarb\t\t\n"
                   "MultiLangGameCard\ten\tIt comes down from the sky dressed in white. What is it?\tsnow\tsnowb\t\t"}},
                 {}},
        RuleCase{"AReadingOfOtherWords",
                 100,
                 {{65,
                   "GameCard\t\tآیاغیندا نال وار، کیشنر؛ بئلینده سوار اوتورار. بو "
                   "نه‌دیر؟\tآت\tآتب\tاسب\t"
                   "Ayağında nal var, kişnər; belində süvari adam oturar. Bu nədir?"}},
                 {"level 65: its reading says 10 words where its question has 9: the voice must say the words the card "
                  "shows"}},
        RuleCase{
            "AnAzerbaijaniSayingWithoutTellingLettersNeedsAReading",
            100,
            {{47, "GameCardBlankWord\t\tبال توتان بارماق یالار.\tیالار\tیالارب\t\t"}},
            {"level 47: its question is Azerbaijani in Persian script, but it has no reading (the reading column) for "
             "the Azerbaijani voice"}},
        RuleCase{
            "ABlankThatIsNotAWholeWord",
            100,
            {{73, "GameCardBlankWord\t\tکند هم‌جنس با هم‌جن[پرواز]از.\t\tپبزرواک\t\t"}},
            {"level 73: its blank (from 19, 5 long) is not one whole word of the saying: it reads «کند "
             "هم‌جنس "
             "با "
             "هم‌جن[پرواز]از.»"}},
        RuleCase{"AReadingThatMarksAnotherWord",
                 100,
                 {{44, "GameCardBlankWord\t\tدوست دار گۆنده تانینار.\tدوست\tدوستب\t\tDost dar [gündə] tanınar."}},
                 {"level 44: its reading marks word 3 as the hidden one, but the blank is word 1 of the saying: the "
                  "narration would mute another word"}},
        RuleCase{"AnotherGoodAnswerTheKeypadTypes",
                 100,
                 {{30,
                   "GameCard\t\tآن چیست که هر چه بیشتر میان دیگران تقسیمش کنی، بیشتر "
                   "می‌شود؟\tشادی\tانذریشپدتوبس\t\t\tدانش"},
                  {31,
                   "GameCard\t\tآن چیست که هر چه بیشتر ببخشی، بیشتر به تو "
                   "برمی‌گردد؟\tلبخند\tلبخندتپ\t\t\tخنده"}},
                 {"level 30: its keypad also types the other good answer «دانش» in as many slots: a second answer that "
                  "would be called wrong"}},
        RuleCase{"KeypadLettersOutsideTheAlphabet",
                 100,
                 {{17,
                   "MultiLangGameCard\tfaz\tدیشلری وار، آمما هئچ کیمی دیشلمز. بو "
                   "نه‌دیر؟\tداراق\tداراقب\t\t\n"
                   "MultiLangGameCard\tfa\tآن چیست که دندان دارد ولی گاز "
                   "نمی‌گیرد؟\tشانه\tشانهۆ\t\t\n"
                   "MultiLangGameCard\taz\tDişləri var, amma heç kimi dişləməz. Bu nədir?\tdaraq\tdaraqw\t\t\n"
                   "MultiLangGameCard\ttr\tDişleri var ama kimseyi ısırmaz. Nedir bu?\ttarak\ttarakq\t\t\n"
                   "MultiLangGameCard\ten\tWhat has teeth but never bites?\tcomb\tcombə\t\t"}},
                 {"level 17: its keypad holds «ۆ» (U+06C6), which is not a letter of Persian",
                  "level 17: its keypad holds «w» (U+0077), which is not a letter of Azerbaijani in Latin script",
                  "level 17: its keypad holds «q» (U+0071), which is not a letter of Turkish",
                  "level 17: its keypad holds «ə» (U+0259), which is not a letter of English"}},
        RuleCase{"ARiddleRetoldInAnotherLanguage",
                 100,
                 {{40,
                   "GameCard\t\tکوچک است ولی پرکار؛ تابستان دانه جمع می‌کند برای زمستان. "
                   "نامش "
                   "چیست؟\tمورچه\tمورچهب\t\t"},
                  {65,
                   "GameCard\t\tاؤزۆ بالاجا، یۆکۆ بؤیۆک؛ یایدا دن داشییار، قیشا تدارۆک گؤرر. بو "
                   "نه‌دیر؟\tقاریشقا\tقاریشقاب\t\t"
                   "Özü balaca, yükü böyük; yayda dən daşıyar, qışa tədarük görər. Bu nədir?"},
                  {90,
                   "GameCard\t\tتابستان می‌آید و زمستان می‌رود. آن "
                   "چیست؟\tسال\tسالب\t\t"}},
                 {"level 65: its riddle is told as level 40's is (both name grain, small, store, summer, winter)"},
                 true}));

// Questions that share their common words with every other card and their rare words with one:
// the near pair is found, however the rare words are spread, and no other.
TEST(ContentRules, NearQuestionsAreFoundByTheirRareWordsAmongManyCommonOnes) {
  auto word = [](int n) {
    std::string w;
    for (int i = 0; i < 3; ++i, n /= 20) w += ToUtf8(u"بپتجچحخدرزسشطعغفقکگل"[n % 20]);
    return w;
  };
  std::map<int, std::string> rows;
  for (int level = 1; level <= 200; ++level) {
    std::string question = "آن چیست که هر روز";  // common to all
    for (int k = 0; k < 2; ++k) question += " " + word(level * 7 + k);
    if (level == 50 || level == 180)
      for (int k = 0; k < 20; ++k) question += " " + word(5000 + k);  // the pair's own words
    question += "؟";
    rows[level] = "GameCard\t\t" + question + "\tق" + word(level) + "\tق" + word(level) + "\t\t";
  }
  EXPECT_EQ(Check(Table(200, rows)),
            std::vector<std::string>{"level 180: its question is near-identical to the question of level 50"});
}

TEST(LooksAzerbaijani, TellsTheTwoLanguagesApart) {
  for (const char* az : {"دیشلری وار، آمما هئچ کیمی دیشلمز؛ بو نه‌دیر؟",
                         "آج تویوق یوخوسوندا داری گؤرر.", "یئددی اؤلچ، بیر بیچ.",
                         "«سو» سؤزۆنۆن فارسجاسی نه‌دیر؟", "بال توتان بارماق یالار."})
    EXPECT_TRUE(LooksAzerbaijani(ToUtf16(az))) << az;
  for (const char* fa :
       {"آن چیست که هر چه از آن برداری، بزرگ‌تر می‌شود؟",
        "معادل فارسی واژه‌ی ترکی آذربایجانی «داش» چیست؟",
        "مار گزیده از ریسمان سیاه و سفید می‌ترسد.",
        "رؤیا را در خواب می‌بینی.", "شتر دیدی، ندیدی.", "ز گهواره تا گور دانش بجوی."})
    EXPECT_FALSE(LooksAzerbaijani(ToUtf16(fa))) << fa;
}

TEST(Notes, GoToTheirFileAndBack) {
  const Notes notes{{3, {{"دانش", "علم"}, "", ""}}, {40, {{}, "the comb again\tas a finale", "description"}}};
  std::vector<std::string> problems;
  EXPECT_EQ(NotesFromText(NotesToText(notes), "n.tsv", problems), notes);
  EXPECT_TRUE(problems.empty());
  NotesFromText("level\talternatives\n0\tx\n", "n.tsv", problems);
  EXPECT_EQ(problems, std::vector<std::string>{"n.tsv:2: level must be a number from 1"});
}

TEST(Lexicon, NamesConceptsByWordAndByTheLongestPrefix) {
  std::vector<std::string> problems;
  const Lexicon lexicon =
      LexiconFromText("concept\twords\nspring\tچشمه*\neye\tچشم* göz*\ngrain\tدن\n", "l.tsv", problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(lexicon.ConceptsOf(u"چشمه‌ها و چشمانش؛ Gözləri"),
            (std::set<std::string>{"eye", "spring"}));
  EXPECT_EQ(lexicon.ConceptsOf(u"دن دنیا"), std::set<std::string>{"grain"}) << "a form without * names only itself";
  LexiconFromText("concept\twords\n\tx\n", "l.tsv", problems);
  EXPECT_EQ(problems, std::vector<std::string>{"l.tsv:2: a row without a concept"});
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
