#include "game/content/card_loader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "game/content/card_json.h"
#include "game/content/extended_game_card.h"
#include "game/content/game_card_blank_word.h"
#include "game/content/game_card_equivalent.h"
#include "game/content/multi_lang_game_card.h"
#include "sdk/engine/json.h"
#include "sdk/engine/core/log.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace lumvero;
using engine::Json;
using Chars = std::vector<char16_t>;

// The length excludes the terminating zero, which would otherwise count as one more letter of a
// keypad or answer.
Chars C(const char16_t* s) { return Chars(s, s + std::char_traits<char16_t>::length(s)); }

Json Text(const char* question, const char* keypad, const char* answer) {
  return Json{{"question", question}, {"keypad", keypad}, {"answer", answer}};
}

// A card document of this kind that has no problem.
Json Valid(const std::string& kind, int level = 1) {
  // The parts agree with each other: the question has 11 code units, the missing word XYZ stands
  // at index 4 with length 3, and the keypad holds its letters plus one spare.
  Json j{{"kind", kind}, {"level", level}, {"text", Text("abc XYZ def", "XYZq", "XYZ")}};
  if (kind == "GameCardBlankWord")
    j["extra"] = Json{{"muteStartTime", 1.5}, {"muteLength", 0.5}, {"startIndex", 4}, {"length", 3}};
  if (kind == "ExtendedGameCard") j["soundTimes"] = Json::array({Json{{"start", 0.2}, {"length", 0.5}}});
  if (kind == "MultiLangGameCard") {
    // A multi-language card has texts instead of text. The keypad contains a space because in this
    // kind the space of the answer "a b" must be typed too. The order of languages matters to the
    // tests that address them by index, such as 1 for fa.
    j.erase("text");
    j["texts"] = Json::array();
    for (const char* code : {"faz", "fa", "az", "tr", "en"})
      j["texts"].push_back(Json{{"language", code}, {"text", Text("q", "ab ", "a b")}});
  }
  return j;
}

std::vector<std::string> Problems(const Json& doc) { return LoadCardSet({{"c.json", doc.dump()}}).problems; }

// Every kind is filled with fields of its own, written to text and read back. A new card field
// belongs in this test too, or its loss on the way would go unnoticed here.
TEST(CardJson, EveryKindRoundTrips) {
  for (const char* kind : kCardKinds) {
    std::unique_ptr<GameCard> card = MakeCard(kind);
    card->level = 3;
    card->SetQuestion(u"آب که\tاز سر گذشت");
    card->SetKeypad(C(u"سرک "));
    card->SetAnswer(C(u"سر"));
    card->shortDescription = "مثل";
    card->rtlQuestion = "shaped question";
    card->rtlAnswer = "shaped answer";
    card->clip = std::make_shared<engine::AudioClip>(engine::AudioClip{"level_0003", 2.5f, "sounds/cards/level_0003.ogg"});
    if (auto* blank = dynamic_cast<GameCardBlankWord*>(card.get())) blank->extra = {1.25f, 0.5f, 9, 2};
    if (auto* equivalent = dynamic_cast<GameCardEquivalent*>(card.get())) equivalent->guide = "hint";
    if (auto* extended = dynamic_cast<ExtendedGameCard*>(card.get())) extended->soundTimes = {{0.2f, 0.5f}, {1, 0.25f}};
    if (auto* multi = dynamic_cast<MultiLangGameCard*>(card.get())) {
      multi->Import(Languages::fa, C(u"یکدو "), u"سوال", C(u"یک دو"));
      multi->Import(Languages::en, C(u"on e"), u"question", C(u"one"));
    }
    EXPECT_EQ(CardKind(*card), kind);

    std::vector<std::string> problems;
    std::unique_ptr<GameCard> read = CardFromText(CardToText(*card), "cards/level_0003.json", problems);
    ASSERT_TRUE(read) << kind << ": " << testing::PrintToString(problems);
    EXPECT_EQ(CardKind(*read), kind);
    EXPECT_EQ(read->name, "level_0003");
    // Comparing the JSON of both cards covers the written fields at once, including those of the
    // kind.
    EXPECT_EQ(CardToJson(*read), CardToJson(*card)) << kind;
    ASSERT_TRUE(read->GetClip());
    EXPECT_EQ(read->GetClip()->name, "level_0003");
    EXPECT_EQ(read->GetClip()->path, "sounds/cards/level_0003.ogg");
    EXPECT_EQ(read->GetClip()->length, 2.5f);
    if (auto* multi = dynamic_cast<MultiLangGameCard*>(read.get())) {
      EXPECT_EQ(multi->GetQuestion(Languages::fa), u"سوال");
      EXPECT_EQ(multi->GetAnswerChars(Languages::en), C(u"one"));
    } else {
      EXPECT_EQ(read->GetQuestion(), card->GetQuestion()) << kind;
      EXPECT_EQ(read->GetAnswer(), card->GetAnswer()) << kind;
    }
  }
}

// Having no clip is a normal state, and it stays absent when written. An explicit null in the
// document reads as the same thing.
TEST(CardJson, ACardWithoutClipHasNone) {
  std::vector<std::string> problems;
  auto card = CardFromText(Valid("GameCard").dump(), "c.json", problems);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->GetClip(), nullptr);
  EXPECT_FALSE(CardToJson(*card).contains("clip"));
  Json withNull = Valid("GameCard");
  withNull["clip"] = nullptr;
  EXPECT_TRUE(Problems(withNull).empty());
}

// The table of problems below stands on this: a case there blames its one change, which holds only
// while the unchanged document has no problem.
TEST(CardLoader, ValidDocumentsOfEveryKindHaveNoProblem) {
  for (const char* kind : kCardKinds) EXPECT_EQ(Problems(Valid(kind)), std::vector<std::string>{}) << kind;
}

// One way to spoil a valid card of the given kind, with the complete list of problems it must
// cause. The name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
struct ProblemCase {
  const char* name;
  const char* kind;
  std::function<void(Json&)> change;
  std::vector<std::string> problems;
};

// Two sorts of fault are mixed: a document of the wrong shape, and one that reads well but makes
// an unplayable card. The big level is 2^32 + 1, which cut to 32 bits would be 1, just the level
// that belongs here; it must be refused for its range before such a cut. Members of another kind
// count as unknown, and so do misspelt names.
const ProblemCase kProblemCases[] = {
    {"unknown_kind", "GameCard", [](Json& j) { j["kind"] = "Riddle"; }, {"c.json: unknown kind \"Riddle\""}},
    {"missing_kind", "GameCard", [](Json& j) { j.erase("kind"); }, {"c.json: missing member \"kind\""}},
    {"kind_not_string", "GameCard", [](Json& j) { j["kind"] = 3; }, {"c.json: member \"kind\" must be a string"}},
    {"missing_level", "GameCard", [](Json& j) { j.erase("level"); }, {"c.json: missing member \"level\""}},
    {"level_as_text", "GameCard", [](Json& j) { j["level"] = "1"; }, {"c.json: member \"level\" must be an integer"}},
    {"level_fraction", "GameCard", [](Json& j) { j["level"] = 1.5; }, {"c.json: member \"level\" must be an integer"}},
    {"level_too_big", "GameCard", [](Json& j) { j["level"] = 4294967297LL; }, {"c.json: member \"level\" is out of range"}},
    {"level_too_small", "GameCard", [](Json& j) { j["level"] = -4294967297LL; }, {"c.json: member \"level\" is out of range"}},
    {"missing_text", "GameCard", [](Json& j) { j.erase("text"); }, {"c.json: missing member \"text\""}},
    {"text_not_object", "GameCard", [](Json& j) { j["text"] = "abc"; }, {"c.json: member \"text\" must be an object"}},
    {"keypad_as_array", "GameCard", [](Json& j) { j["text"]["keypad"] = Json::array({"X"}); },
     {"c.json: member \"text.keypad\" must be a string"}},
    {"missing_answer", "GameCard", [](Json& j) { j["text"].erase("answer"); }, {"c.json: missing member \"text.answer\""}},
    {"unknown_member", "GameCard", [](Json& j) { j["shortDescripton"] = "x"; },
     {"c.json: unknown member \"shortDescripton\""}},
    {"extra_of_another_kind", "GameCard", [](Json& j) { j["guide"] = "x"; }, {"c.json: unknown member \"guide\""}},
    {"clip_without_path", "GameCard", [](Json& j) { j["clip"] = Json{{"length", 2}}; },
     {"c.json: missing member \"clip.path\""}},
    {"clip_negative_length", "GameCard", [](Json& j) { j["clip"] = Json{{"path", "a.ogg"}, {"length", -1}}; },
     {"c.json: member \"clip.length\" must be a number of seconds from 0"}},
    {"clip_leaving_the_assets", "GameCard", [](Json& j) { j["clip"] = Json{{"path", "../../../../etc/passwd"}}; },
     {"c.json: member \"clip.path\" \"../../../../etc/passwd\" must name a file under the assets folder: it leaves "
      "its folder (..)"}},
    {"clip_absolute", "GameCard", [](Json& j) { j["clip"] = Json{{"path", "/etc/passwd"}}; },
     {"c.json: member \"clip.path\" \"/etc/passwd\" must name a file under the assets folder: it is absolute"}},
    {"clip_with_a_backslash", "GameCard", [](Json& j) { j["clip"] = Json{{"path", "..\\x.ogg"}}; },
     {"c.json: member \"clip.path\" \"..\\x.ogg\" must name a file under the assets folder: it holds a backslash "
      "(parts are separated by /)"}},
    {"missing_extra", "GameCardBlankWord", [](Json& j) { j.erase("extra"); }, {"c.json: missing member \"extra\""}},
    {"extra_index_as_float", "GameCardBlankWord", [](Json& j) { j["extra"]["startIndex"] = 4.5; },
     {"c.json: member \"extra.startIndex\" must be an integer"}},
    {"mute_time_as_text", "GameCardBlankWord", [](Json& j) { j["extra"]["muteStartTime"] = "1"; },
     {"c.json: member \"extra.muteStartTime\" must be a number"}},
    {"sound_time_not_object", "ExtendedGameCard", [](Json& j) { j["soundTimes"].push_back(3); },
     {"c.json: member \"soundTimes[1]\" must be an object"}},
    {"sound_time_without_length", "ExtendedGameCard", [](Json& j) { j["soundTimes"][0].erase("length"); },
     {"c.json: missing member \"soundTimes[0].length\""}},
    {"texts_not_array", "MultiLangGameCard", [](Json& j) { j["texts"] = Json::object(); },
     {"c.json: member \"texts\" must be an array"}},
    {"unknown_language", "MultiLangGameCard", [](Json& j) { j["texts"][4]["language"] = "de"; },
     {"c.json: member \"texts[4].language\" is not a card language (faz, fa, az, tr, en): \"de\""}},
    // Content problems: the document reads, the card breaks a rule the game trusts.
    {"answer_not_typable", "GameCard", [](Json& j) { j["text"]["answer"] = "XY cd"; },
     {"c.json: the answer cannot be typed from the keypad: it lacks \"c\" (U+0063), \"d\" (U+0064)"}},
    {"answer_of_spaces", "GameCard", [](Json& j) { j["text"]["answer"] = "   "; }, {"c.json: the answer has no letter"}},
    {"answer_of_other_spaces", "GameCard", [](Json& j) { j["text"]["answer"] = "\u00A0\u200C"; },
     {"c.json: the answer has no letter"}},
    {"letter_beyond_16_bits", "GameCard", [](Json& j) { j["text"] = Text("q", "\U0001F600", "\U0001F600"); },
     {"c.json: the keypad holds a character beyond the 16-bit range; a letter must be one code unit",
      "c.json: the answer holds a character beyond the 16-bit range; a letter must be one code unit"}},
    {"blank_word_beyond_question", "GameCardBlankWord", [](Json& j) { j["extra"]["length"] = 9; },
     {"c.json: the missing word at startIndex 4 with length 9 does not fit the question of 11 code units"}},
    {"blank_word_negative_index", "GameCardBlankWord", [](Json& j) { j["extra"]["startIndex"] = -1; },
     {"c.json: the missing word at startIndex -1 with length 3 does not fit the question of 11 code units"}},
    {"blank_word_huge_positions", "GameCardBlankWord",
     [](Json& j) {
       // The two values add up to 4294967294, too much for a 32-bit int; wrapped, that would be -2
       // and seem to fit into 11. The fit must be decided without relying on such a sum.
       j["extra"]["startIndex"] = 2147483647;
       j["extra"]["length"] = 2147483647;
     },
     {"c.json: the missing word at startIndex 2147483647 with length 2147483647 does not fit the question of 11 code "
      "units"}},
    {"blank_word_bracketed_answer", "GameCardBlankWord",
     [](Json& j) { j["text"] = Text("abc [XYZ] def", "XYq", ""); },
     {"c.json: the answer cannot be typed from the keypad: it lacks \"Z\" (U+005A)"}},
    {"multi_language_missing", "MultiLangGameCard", [](Json& j) { j["texts"].erase(1); },
     {"c.json: no text for language fa"}},
    {"multi_language_twice", "MultiLangGameCard", [](Json& j) { j["texts"].push_back(j["texts"][0]); },
     {"c.json: two texts for language faz; the first is used"}},
    {"multi_answer_space_needs_key", "MultiLangGameCard", [](Json& j) { j["texts"][3]["text"]["keypad"] = "ab"; },
     {"c.json: texts[tr] the answer cannot be typed from the keypad: it lacks \" \" (U+0020)"}},
};

// Spaces follow two rules in these cases. A card with one text ignores them, so "XY cd" lacks only
// c and d, while a multi-language card needs a space key for "a b". In the bracketed case the
// answer member is empty and the word in brackets, XYZ, is what must be typed: with keypad XYq it
// lacks Z.
class CardProblemTest : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(CardProblemTest, IsReportedOnceWithTheFileName) {
  Json doc = Valid(GetParam().kind);
  GetParam().change(doc);
  // Equality with the whole list fails on a repeated line as well as on a missing one.
  EXPECT_EQ(Problems(doc), GetParam().problems);
}

INSTANTIATE_TEST_SUITE_P(Cases, CardProblemTest, ::testing::ValuesIn(kProblemCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first four texts fail in the parser: empty, cut short, a lone surrogate, and 1e400, which is
// beyond the largest double of about 1.8e308. The last two are good JSON of the wrong type and get
// a different line.
TEST(CardLoader, TextThatIsNotACardObject) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "c.json: not valid JSON ("},
      {"{\"kind\": ", "c.json: not valid JSON ("},
      {"\"\\ud800\"", "c.json: not valid JSON ("},
      {"{\"kind\": \"GameCard\", \"level\": 1e400}", "c.json: not valid JSON ("},
      {"[1, 2]", "c.json: not a JSON object"},
      {"null", "c.json: not a JSON object"},
  };
  for (const auto& [text, start] : cases) {
    const auto problems = LoadCardSet({{"c.json", text}}).problems;
    ASSERT_EQ(problems.size(), 1u) << text;
    EXPECT_EQ(problems[0].rfind(start, 0), 0u) << problems[0];
  }
}

// Positions in the message count from 0 and levels from 1, so position 1 wants level 2. The third
// card is judged by its own position, so its repeated level 3 is fine. A level out of place costs
// no card.
TEST(CardLoader, LevelsMustFollowThePositions) {
  const CardSet set = LoadCardSet({{"a.json", Valid("GameCard", 1).dump()},
                                   {"b.json", Valid("GameCardBlankWord", 3).dump()},
                                   {"c.json", Valid("ExtendedGameCard", 3).dump()}});
  EXPECT_EQ(set.problems, std::vector<std::string>{"b.json: level 3 stands at position 1 of the set, where level 2 belongs"});
  ASSERT_EQ(set.cards.size(), 3u);
  EXPECT_EQ(set.cards[2]->GetLevel(), 3);
  EXPECT_EQ(set.cards[1]->name, "b");
}

// Of four documents the first is good. The second cannot be typed and the fourth has level 5 for
// 4, yet both still give a card; the third has an unknown kind and gives none. That makes three
// problems and three cards.
TEST(CardLoader, ABrokenSetNamesEveryFileOnce) {
  std::vector<CardDocument> docs;
  Json untypable = Valid("GameCard", 2);
  untypable["text"]["answer"] = "Xk";
  Json badKind = Valid("GameCard", 3);
  badKind["kind"] = "Card";
  docs.push_back({"cards/level_0001.json", Valid("GameCard", 1).dump()});
  docs.push_back({"cards/level_0002.json", untypable.dump()});
  docs.push_back({"cards/level_0003.json", badKind.dump()});
  docs.push_back({"cards/level_0004.json", Valid("GameCard", 5).dump()});
  const CardSet set = LoadCardSet(docs);
  ASSERT_EQ(set.problems.size(), 3u) << testing::PrintToString(set.problems);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(set.problems[i].rfind(docs[i + 1].fileName + ": ", 0), 0u);
  EXPECT_FALSE(set.ok());
  EXPECT_EQ(set.cards.size(), 3u);
}

class CardFolderTest : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
  testing_support::TempFolder temp{"lumvero-cards"};
  // Initialised from temp, so it has to be declared after it; members are constructed in
  // declaration order.
  std::filesystem::path folder = temp.path();
};

// The numbers in the file names only set the order. level_10.json comes third, so it holds level
// 3; sorted as plain text it would come before level_2.json, and both levels would be out of
// place.
TEST_F(CardFolderTest, ReadsJsonFilesInNaturalOrder) {
  Write("level_10.json", Valid("GameCard", 3).dump());
  Write("level_2.json", Valid("GameCard", 2).dump());
  Write("level_1.json", Valid("GameCard", 1).dump());
  Write("notes.txt", "not a card");
  const CardSet set = LoadCardFolder(folder);
  EXPECT_TRUE(set.ok()) << testing::PrintToString(set.problems);
  ASSERT_EQ(set.cards.size(), 3u);
  EXPECT_EQ(set.cards[2]->name, "level_10");
}

TEST_F(CardFolderTest, ACardFileThatCannotBeReadIsNamedAndTheOthersKeepTheirLevels) {
  for (int level = 1; level <= 4; ++level) Write(CardFileName(level), Valid("GameCard", level).dump());
  std::filesystem::remove(folder / CardFileName(2));
  // A dangling link and a folder with a card's name both show up in the listing but cannot be read
  // as files, whatever rights the test runs with.
  std::filesystem::create_symlink(folder / "nowhere.json.gone", folder / CardFileName(2));  // dangling
  std::filesystem::remove(folder / CardFileName(3));
  std::filesystem::create_directory(folder / CardFileName(3));
  const CardSet set = LoadCardFolder(folder);
  ASSERT_FALSE(set.problems.empty());
  EXPECT_EQ(set.problems[0], (folder / CardFileName(2)).string() + ": cannot be read");
  EXPECT_EQ(set.problems[1], (folder / CardFileName(3)).string() + ": cannot be read");
  // An unreadable file still takes up its position. Were the two dropped, level 4 would stand at
  // position 1 and draw one more, misleading line.
  for (const std::string& p : set.problems)
    EXPECT_EQ(p.find("stands at position"), std::string::npos) << "no level after them is out of place: " << p;
}

TEST_F(CardFolderTest, AnEmptyOrMissingFolderIsAProblem) {
  EXPECT_EQ(LoadCardFolder(folder).problems, std::vector<std::string>{folder.string() + ": holds no card files (*.json)"});
  EXPECT_EQ(LoadCardFolder(folder / "none").problems, std::vector<std::string>{(folder / "none").string() + ": not a card folder"});
}

// A folder of valid cards of these kinds at levels 1, 2, ..., as the card tool writes them, with
// their index.
class IndexedFolderTest : public CardFolderTest {
 protected:
  // Writes the files from CardToText and the index from the same cards, so kinds, levels and sizes
  // agree until a test changes a file. A failed assertion in here leaves this function but not the
  // calling test.
  void WriteSet(const std::vector<std::string>& kinds) {
    std::vector<std::unique_ptr<GameCard>> cards;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      std::vector<std::string> problems;
      cards.push_back(CardFromText(Valid(kinds[i], static_cast<int>(i) + 1).dump(), "c.json", problems));
      ASSERT_TRUE(cards.back() && problems.empty()) << testing::PrintToString(problems);
      Write(CardFileName(static_cast<int>(i) + 1), CardToText(*cards.back()));
    }
    Write(kCardIndexFile, CardIndexText(cards));
  }
};

// The index gives level, name and kind, enough to create objects of the right type without opening
// a card file. Read then fills one card, and IsRead and IsSound are tracked for each card on its
// own.
TEST_F(IndexedFolderTest, MakesEveryCardFromTheIndexAndReadsItAtItsFirstUse) {
  WriteSet({"GameCard", "GameCardBlankWord", "ExtendedGameCard", "MultiLangGameCard", "GameCardEquivalent"});
  EXPECT_EQ(LoadCardFolder(folder).cards.size(), 5u) << "the index is not a card";
  auto indexed = IndexedCardFolder::Open(folder);
  ASSERT_TRUE(indexed);
  ASSERT_TRUE(indexed->set.ok()) << testing::PrintToString(indexed->set.problems);
  const auto& cards = indexed->set.cards;
  ASSERT_EQ(cards.size(), 5u);
  for (std::size_t i = 0; i < cards.size(); ++i) {
    EXPECT_EQ(cards[i]->level, static_cast<int>(i) + 1);
    EXPECT_EQ(cards[i]->name, "level_000" + std::to_string(i + 1));
    EXPECT_FALSE(indexed->IsRead(i));
  }
  EXPECT_EQ(CardKind(*cards[1]), "GameCardBlankWord");
  EXPECT_TRUE(cards[1]->text.question.empty()) << "not read yet";

  GameCard* before = cards[1].get();
  EXPECT_TRUE(indexed->Read(1).empty());
  EXPECT_TRUE(indexed->IsRead(1));
  EXPECT_TRUE(indexed->IsSound(1));
  // IsSound is false both for a card not read yet and for one that proved broken, so false alone
  // is no proof of a fault.
  EXPECT_FALSE(indexed->IsSound(0)) << "not read yet";
  EXPECT_EQ(cards[1].get(), before) << "filled where it stands: pointers to it stay good";
  EXPECT_EQ(cards[1]->text.question, u"abc XYZ def");
  EXPECT_EQ(dynamic_cast<GameCardBlankWord&>(*cards[1]).extra.startIndex, 4);
  EXPECT_TRUE(indexed->Read(2).empty());
  EXPECT_EQ(dynamic_cast<ExtendedGameCard&>(*cards[2]).soundTimes.size(), 1u);
  EXPECT_TRUE(indexed->Read(3).empty());
  EXPECT_EQ(dynamic_cast<MultiLangGameCard&>(*cards[3]).texts.size(), 5u);
  EXPECT_TRUE(indexed->Read(1).empty()) << "read once";
  EXPECT_TRUE(indexed->set.ok());
}

// Open gives null when the index cannot stand for the folder: there is none, or a card file exists
// that it does not list. Null tells the caller to load the folder whole, so an old index cannot
// hide a new card.
TEST_F(IndexedFolderTest, AFolderWithoutAnIndexOrThatOutgrewItIsReadWhole) {
  Write(CardFileName(1), Valid("GameCard", 1).dump());
  EXPECT_FALSE(IndexedCardFolder::Open(folder));
  WriteSet({"GameCard", "GameCard"});
  ASSERT_TRUE(IndexedCardFolder::Open(folder));
  Write(CardFileName(3), Valid("GameCard", 3).dump());
  EXPECT_FALSE(IndexedCardFolder::Open(folder)) << "level 3 is not in the index";
}

TEST_F(IndexedFolderTest, ACardChangedByHandIsCheckedAtItsFirstUseAndNamedByTheSizeCheck) {
  WriteSet({"GameCard", "GameCard", "GameCard"});
  // This text stops after a comma and is 33 bytes long, the number the size check reports below.
  Write(CardFileName(2), R"({"kind": "GameCard", "level": 2, )");
  std::filesystem::remove(folder / CardFileName(3));
  std::filesystem::create_directory(folder / CardFileName(3));
  auto indexed = IndexedCardFolder::Open(folder);
  ASSERT_TRUE(indexed);
  EXPECT_TRUE(indexed->set.ok()) << "no card file is opened at start: " << testing::PrintToString(indexed->set.problems);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(indexed->IsRead(i));

  // Read returns the lines this read produced and also adds them to the set, which therefore holds
  // two problems later on: one for the broken text and one for the folder in place of level 3.
  const std::vector<std::string> broken = indexed->Read(1);
  ASSERT_EQ(broken.size(), 1u) << testing::PrintToString(broken);
  EXPECT_EQ(broken[0].rfind((folder / CardFileName(2)).string() + ": not valid JSON", 0), 0u) << broken[0];
  EXPECT_EQ(indexed->Read(2), std::vector<std::string>{(folder / CardFileName(3)).string() + ": cannot be read"});
  EXPECT_TRUE(indexed->Read(0).empty());
  EXPECT_TRUE(indexed->IsSound(0));
  EXPECT_FALSE(indexed->IsSound(1));
  EXPECT_FALSE(indexed->IsSound(2));
  EXPECT_TRUE(indexed->Read(1).empty()) << "its lines are given once";
  EXPECT_FALSE(indexed->IsSound(1)) << "and it stays unplayable";
  EXPECT_EQ(indexed->set.problems.size(), 2u);

  // The authoring tool's check names the file of another size than the index's.
  const auto sizes = indexed->FilesNotAsIndexed();
  ASSERT_EQ(sizes.size(), 1u) << testing::PrintToString(sizes);
  EXPECT_EQ(sizes[0].rfind((folder / CardFileName(2)).string() + ": 33 bytes where the index says ", 0), 0u) << sizes[0];
}

// Equal sizes get past the size check, so it takes reading to find these two: a card of another
// kind than the index says, and one that cannot be typed.
TEST_F(IndexedFolderTest, AProblemFoundAtFirstUseIsTheLoadersLine) {
  WriteSet({"GameCard", "GameCard", "GameCard"});
  // Changed by hand to files of the same sizes: found only when the card is read.
  auto sameSize = [&](int level, const Json& card) {
    std::string text = card.dump();
    const auto size = std::filesystem::file_size(folder / CardFileName(level));
    // Guards the subtraction below, which in unsigned arithmetic would wrap to a huge count if the
    // new text were longer.
    ASSERT_LE(text.size(), size);
    // The spaces go in before the closing brace, where JSON ignores them, so the padded text still
    // parses.
    text.insert(text.size() - 1, size - text.size(), ' ');
    Write(CardFileName(level), text);
  };
  sameSize(2, Valid("GameCardEquivalent", 2));
  Json untypable = Valid("GameCard", 3);
  untypable["text"]["keypad"] = "q";
  sameSize(3, untypable);
  auto indexed = IndexedCardFolder::Open(folder);
  ASSERT_TRUE(indexed);
  EXPECT_TRUE(indexed->set.ok()) << testing::PrintToString(indexed->set.problems);
  EXPECT_EQ(indexed->Read(1), std::vector<std::string>{(folder / CardFileName(2)).string() +
                                                        ": a GameCardEquivalent where the index says GameCard"});
  const std::vector<std::string> typing = indexed->Read(2);
  ASSERT_EQ(typing.size(), 1u);
  EXPECT_NE(typing[0].find(CardFileName(3) + ": the answer cannot be typed from the keypad"), std::string::npos) << typing[0];
  EXPECT_EQ(indexed->set.problems.size(), 2u);
  EXPECT_FALSE(indexed->IsSound(1));
  EXPECT_FALSE(indexed->IsSound(2));
  EXPECT_TRUE(indexed->FilesNotAsIndexed().empty()) << "of the same sizes";
}

// A broken line is named even when the files of the cards after it are there: the folder is
// not read whole in its place.
TEST_F(IndexedFolderTest, ABrokenLineIsNamedAndTheFolderNotReadInstead) {
  std::string index = "# level\tfile\tkind\tbytes\n";
  for (int level = 1; level <= 3; ++level) {
    const std::string text = Valid("GameCard", level).dump();
    Write(CardFileName(level), text);
    index += level == 2 ? std::string("2\tlevel_0002.json GameCard\n")
                        : std::to_string(level) + "\t" + CardFileName(level) + "\tGameCard\t" +
                              std::to_string(text.size()) + "\n";
  }
  Write(kCardIndexFile, index);
  auto indexed = IndexedCardFolder::Open(folder);
  ASSERT_TRUE(indexed) << "the broken index stands";
  const std::string path = (folder / kCardIndexFile).string();
  ASSERT_FALSE(indexed->set.problems.empty());
  EXPECT_EQ(indexed->set.problems.front(), path + ": line 3: not \"<level>\t<file>\t<kind>\t<bytes>\"");
  EXPECT_FALSE(indexed->set.ok());
}

TEST_F(IndexedFolderTest, ABrokenIndexIsNamedLineByLine) {
  Write(CardFileName(1), Valid("GameCard", 1).dump());
  Write(kCardIndexFile,
        "# level\tfile\tkind\tbytes\n1\tlevel_0001.json\tGameCard\t9\n3\tlevel_0003.json\tGameCard\t9\n"
        "2\t../secret.json\tGameCard\t9\n2\tlevel_0002.json\tRiddle\t9\n2\tlevel_0002.json\tGameCard\tmany\n");
  auto indexed = IndexedCardFolder::Open(folder);
  ASSERT_TRUE(indexed);
  const std::string index = (folder / kCardIndexFile).string();
  EXPECT_EQ(indexed->set.problems,
            (std::vector<std::string>{index + ": line 3: level 3 where level 2 belongs",
                                      index + ": line 4: the file \"../secret.json\" must be a file name in the card folder",
                                      index + ": line 5: unknown kind \"Riddle\"",
                                      index + ": line 6: not \"<level>\t<file>\t<kind>\t<bytes>\""}))
      << "level 1, of another size than the index says, is not read at start";
  EXPECT_FALSE(indexed->IsRead(0));
  EXPECT_TRUE(indexed->Read(0).empty());
  EXPECT_TRUE(indexed->IsSound(0)) << "it is sound when it is read";
  EXPECT_EQ(indexed->set.cards.size(), 1u);
  // Removed first, because a card file the index does not list makes Open return null, and the
  // last check needs an object to ask for its problems.
  std::filesystem::remove(folder / CardFileName(1));
  Write(kCardIndexFile, "# nothing\n");
  EXPECT_EQ(IndexedCardFolder::Open(folder)->set.problems, std::vector<std::string>{index + ": lists no cards"});
}

// The stored index must equal, byte for byte, the one computed from the loaded cards, so adding a
// sample card or changing its kind calls for writing the index again.
TEST(CardLoader, TheSampleSetsIndexListsItsCards) {
  const char* source = std::getenv("LUMVERO_SOURCE_DIR");
  ASSERT_TRUE(source);
  const std::filesystem::path cards = std::filesystem::path(source) / "assets" / "cards";
  std::ifstream in(cards / kCardIndexFile, std::ios::binary);
  ASSERT_TRUE(in) << "the card tool writes it with the cards";
  std::ostringstream index;
  index << in.rdbuf();
  EXPECT_EQ(index.str(), CardIndexText(LoadCardFolder(cards).cards));
}

TEST(CardLoader, TheSampleSetInTheAssetsIsClean) {
  const char* source = std::getenv("LUMVERO_SOURCE_DIR");
  ASSERT_TRUE(source);
  const CardSet set = LoadCardFolder(std::filesystem::path(source) / "assets" / "cards");
  EXPECT_TRUE(set.ok()) << testing::PrintToString(set.problems);
  EXPECT_GE(set.cards.size(), 3u);
}

TEST(CardNarration, TheRecordingsClipsAndTimingsReachTheirCards) {
  CardSet set = LoadCardSet({{"1.json", Valid("GameCard", 1).dump()},
                             {"2.json", Valid("ExtendedGameCard", 2).dump()},
                             {"3.json", Valid("GameCardBlankWord", 3).dump()},
                             {"4.json", Valid("GameCard", 4).dump()}});
  ASSERT_TRUE(set.ok()) << testing::PrintToString(set.problems);
  // Of six records three apply. The others show what is passed over while the rest still counts: a
  // record without length, one for a level that no card has, and an entry that is not an object.
  const Json manifest = Json::array({
      Json{{"level", 1}, {"name", "level_0001"}, {"path", "narration/level_0001.ogg"}, {"length", 2.5}},
      Json{{"level", 2}, {"name", "level_0002"}, {"path", "narration/level_0002.ogg"}, {"length", 3.0},
           {"soundTimes", Json::array({Json{{"start", 0.1}, {"length", 1.0}}, Json{{"start", 1.4}, {"length", 1.2}}})}},
      Json{{"level", 3}, {"name", "level_0003"}, {"path", "narration/level_0003.ogg"}, {"length", 4.0},
           {"muteStartTime", 2.25}, {"muteLength", 0.75}},
      Json{{"level", 4}, {"path", "narration/level_0004.ogg"}},  // no length: left alone
      Json{{"level", 9}, {"path", "narration/level_0009.ogg"}, {"length", 1.0}},  // no such card
      "not a record",
  });
  EXPECT_EQ(ApplyNarration(set.cards, manifest.dump()), 3);
  ASSERT_TRUE(set.cards[0]->GetClip());
  EXPECT_EQ(set.cards[0]->GetClip()->path, "narration/level_0001.ogg");
  EXPECT_FLOAT_EQ(set.cards[0]->GetClip()->length, 2.5f);
  // The card came with one sound time; the record's two replace it and are not appended.
  const auto& extended = dynamic_cast<const ExtendedGameCard&>(*set.cards[1]);
  ASSERT_EQ(extended.soundTimes.size(), 2u);
  EXPECT_FLOAT_EQ(extended.soundTimes[1].start, 1.4f);
  const auto& blank = dynamic_cast<const GameCardBlankWord&>(*set.cards[2]);
  EXPECT_FLOAT_EQ(blank.GetExtra().muteStartTime, 2.25f);
  EXPECT_FLOAT_EQ(blank.GetExtra().muteLength, 0.75f);
  EXPECT_EQ(blank.GetExtra().startIndex, 4);  // the text positions stay the authored ones
  EXPECT_FALSE(set.cards[3]->GetClip());
  // Text that does not parse counts as no narration and returns 0; it does not throw.
  EXPECT_EQ(ApplyNarration(set.cards, "{ not json"), 0);
}

TEST(CardNarration, APathOutsideTheAssetsIsNotGivenToItsCard) {
  CardSet set = LoadCardSet({{"1.json", Valid("GameCard", 1).dump()}, {"2.json", Valid("GameCard", 2).dump()},
                             {"3.json", Valid("GameCard", 3).dump()}});
  ASSERT_TRUE(set.ok()) << testing::PrintToString(set.problems);
  engine::LogCapture log;
  const Json manifest = Json::array({
      Json{{"level", 1}, {"path", "../../../../etc/passwd"}, {"length", 2.5}},
      Json{{"level", 2}, {"path", "/etc/passwd"}, {"length", 2.5}},
      Json{{"level", 3}, {"path", "narration/level_0003.ogg"}, {"length", 2.5}},
  });
  // A refused path costs only its own card the clip: level 3 is still served, and the result
  // counts just the clips given.
  EXPECT_EQ(ApplyNarration(set.cards, manifest.dump()), 1);
  EXPECT_FALSE(set.cards[0]->GetClip());
  EXPECT_FALSE(set.cards[1]->GetClip());
  ASSERT_TRUE(set.cards[2]->GetClip());
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Narration of level 1"));
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Narration of level 2"));
}

// Lookup goes by a card's level, not by its place in the set. The levels are 2, 1, 2, so the first
// card takes the second record, and the record for level 2 serves two cards. The result counts
// cards, hence 3 from two records.
TEST(CardNarration, CardsOutOfPlaceFindTheirNarrationByLevel) {
  CardSet set = LoadCardSet({{"1.json", Valid("GameCard", 2).dump()}, {"2.json", Valid("GameCard", 1).dump()},
                             {"3.json", Valid("GameCard", 2).dump()}});
  ASSERT_FALSE(set.ok()) << "levels out of place";
  const Json manifest = Json::array({
      Json{{"level", 1}, {"path", "narration/one.ogg"}, {"length", 1.0}},
      Json{{"level", 2}, {"path", "narration/two.ogg"}, {"length", 1.0}},
  });
  EXPECT_EQ(ApplyNarration(set.cards, manifest.dump()), 3);
  ASSERT_TRUE(set.cards[0]->GetClip() && set.cards[1]->GetClip() && set.cards[2]->GetClip());
  EXPECT_EQ(set.cards[0]->GetClip()->path, "narration/two.ogg");
  EXPECT_EQ(set.cards[1]->GetClip()->path, "narration/one.ogg");
  EXPECT_EQ(set.cards[2]->GetClip()->path, "narration/two.ogg");
}

// Checking each pair both ways also tests that the order is strict, since a name compared with
// itself must give false. Digit runs count by value: 0100 is 100 and follows 10, while 002b has
// the same number as 2 and is placed by the b after it.
TEST(NaturalLess, ComparesDigitRunsAsNumbers) {
  const std::vector<std::string> ordered{"a", "level_1", "level_2", "level_002b", "level_10", "level_0100", "level_x"};
  for (std::size_t i = 0; i < ordered.size(); ++i)
    for (std::size_t k = 0; k < ordered.size(); ++k)
      EXPECT_EQ(NaturalLess(ordered[i], ordered[k]), i < k) << ordered[i] << " vs " << ordered[k];
  // Equal numbers with different zeros must still be ordered one way or the other, so that a sort
  // does not treat two such files as the same; which of them comes first is left open.
  EXPECT_TRUE(NaturalLess("level_01", "level_1") != NaturalLess("level_1", "level_01"));
  EXPECT_EQ(CardFileName(7), "level_0007.json");
}

}  // namespace
