/*
 * These tests pin down what a card holds against what it shows: the stored question and answer
 * stay as set, while the getters derive the forms for play. GetQuestion widens tabs, GetAnswer
 * drops plain spaces so that the rest can be typed, and AnswerText keeps them and adds the short
 * description. The blank-word variant cuts a range out of the tab-widened question and puts dashes
 * there. Its extra.startIndex and extra.length therefore count positions after widening, not in
 * the stored text.
 */
#include "game/content/game_card.h"

#include <gtest/gtest.h>

#include "game/content/extended_game_card.h"
#include "game/content/game_card_blank_word.h"
#include "game/content/game_card_equivalent.h"
#include "game/content/multi_lang_game_card.h"
#include "sdk/rtl/rtl_fix.h"

namespace {

using lumvero::GameCard;
using lumvero::GameCardBlankWord;
using Chars = std::vector<char16_t>;

// Copies the literal without its terminating zero, one element per UTF-16 unit, so the result
// compares equal to a card's character vectors.
Chars C(const char16_t* s) { return Chars(s, s + std::char_traits<char16_t>::length(s)); }

TEST(GameCard, PlayTimeTextsOfAPlainCard) {
  struct Case {
    const char* name;
    const char16_t* question;
    const char16_t* answer;
    const char* shortDescription;
    std::u16string shownQuestion;
    Chars typed;
    std::u16string shown;
  };
  // Only U+0020 is dropped from the typed form: "ab cd" gives the four slots abcd, while a
  // no-break space or a tab in the answer stays a slot. An answer of three spaces gives no slots
  // but is still shown as three spaces.
  const Case cases[] = {
      {"word_space_is_no_slot", u"q", u"ab cd", "", u"q", C(u"abcd"), u"ab cd"},
      {"short_description_is_added", u"q", u"ab cd", "x", u"q", C(u"abcd"), u"ab cd (x)"},
      {"tab_becomes_four_spaces", u"a\tb", u"a", "", u"a    b", C(u"a"), u"a"},
      {"only_spaces_give_no_slot", u"q", u"   ", "", u"q", {}, u"   "},
      {"other_spaces_stay", u"q", u"a\u00A0b\tc", "", u"q", C(u"a\u00A0b\tc"), u"a\u00A0b\tc"},
      {"persian", u"چیست؟\t\t", u"آب روان", "رود", u"چیست؟        ", C(u"آبروان"), u"آب روان (رود)"},
  };
  for (const Case& c : cases) {
    GameCard card;
    card.SetQuestion(c.question);
    card.SetAnswer(C(c.answer));
    card.shortDescription = c.shortDescription;
    EXPECT_EQ(card.GetQuestion(), c.shownQuestion) << c.name;
    EXPECT_EQ(card.GetAnswer(), c.typed) << c.name;
    EXPECT_EQ(card.AnswerText(), c.shown) << c.name;
    EXPECT_EQ(card.text.question, c.question) << c.name << ": the card itself does not change";
  }
}

TEST(GameCard, KeypadIsTheSameArrayEveryTimeAndAnswersAreFresh) {
  GameCard card;
  card.SetKeypad(C(u"pqqr"));
  card.SetAnswer(C(u"pq"));
  // The keypad comes back by reference to the stored vector, so its address is stable. The answer
  // is built anew per call, which is why overwriting first[0] below leaves the next GetAnswer at
  // "pq".
  EXPECT_EQ(&card.GetKeypadChars(), &card.GetKeypadChars());
  EXPECT_EQ(&card.GetKeypadChars(), &card.text.keypad);
  std::vector<char16_t> first = card.GetAnswer();
  first[0] = u'z';
  EXPECT_EQ(card.GetAnswer(), C(u"pq"));
}

TEST(GameCard, IdentityOperations) {
  GameCard card;
  EXPECT_TRUE(card.text.question.empty() && card.text.keypad.empty() && card.text.answer.empty());
  for (int level : {1, 7, 120, 2048}) {
    card.level = level;
    EXPECT_EQ(card.GetLevel(), level);
    EXPECT_EQ(card.GetLevelNumber(), std::to_string(level));
  }
  EXPECT_EQ(&card.GetObject(), &card);
  EXPECT_EQ(card.GetClip(), nullptr);
  card.clip = std::make_shared<engine::AudioClip>(engine::AudioClip{"level_7", 3.5f, "sounds/level_7.ogg"});
  EXPECT_EQ(card.GetClip()->length, 3.5f);
}

TEST(GameCard, KindLabels) {
  const lumvero::GameCard plain;
  const lumvero::GameCardBlankWord blank;
  const lumvero::GameCardEquivalent equivalent;
  const lumvero::ExtendedGameCard extended;
  const lumvero::MultiLangGameCard multi;
  const lumvero::MultiLangExtendedGameCard multiExtended;
  // Called through the interface, so the override of the real type answers. Just the blank-word
  // and equivalent kinds have a label of their own; the extended and multi-language kinds keep the
  // plain card's.
  const std::pair<const lumvero::IGameCard*, const char*> cases[] = {
      {&plain, "لومورو"},    {&blank, "آتا سوزلری"}, {&equivalent, "معادل سازی"},
      {&extended, "لومورو"}, {&multi, "لومورو"},     {&multiExtended, "لومورو"},
  };
  for (const auto& [card, label] : cases) EXPECT_EQ(card->TypeName(), label);
}

TEST(GameCard, RtlFixShapesTheShownTextsOfTheVariant) {
  GameCardBlankWord card;
  card.SetQuestion(u"آب\tکه [از] سر گذشت");
  // In the widened question the tab fills positions 2 to 5, so the opening bracket lands on 9, and
  // length 4 covers both brackets and the two letters between them. No answer is set, so those two
  // letters give the two dashes.
  card.extra.startIndex = 9;  // after the tab became four spaces
  card.extra.length = 4;
  card.shortDescription = "ضرب‌المثل";
  card.RtlFix();
  EXPECT_EQ(card.rtlQuestion, rtl::Fix("آب    که -- سر گذشت"));
  // The shown answer is built from the stored answer, which is empty here, so just the bracketed
  // description with its leading space remains. The word found in the question is not put in.
  EXPECT_EQ(card.rtlAnswer, rtl::Fix(" (ضرب‌المثل)"));
  card.Copy();
  EXPECT_EQ(card.rtlQuestion, rtl::Fix("آب    که -- سر گذشت"));
}

TEST(GameCardBlankWord, BlanksTheWordWithOneDashPerLetter) {
  struct Case {
    const char* name;
    const char16_t* question;
    const char16_t* answer;
    int startIndex, length;
    std::u16string shown;
    Chars typed;
  };
  // The cut takes extra.length characters, but the dashes follow the letters to type: "XY Z"
  // removes four and puts in three. An empty or all-space answer is replaced by the text between
  // brackets in the question. Where that yields nothing, the range is still cut with no dashes, so
  // "a b" with range 0, 1 becomes " b".
  const Case cases[] = {
      {"middle_word", u"abc XYZ def", u"XYZ", 4, 3, u"abc --- def", C(u"XYZ")},
      {"answer_from_brackets", u"abc [XYZ] def", u"", 4, 5, u"abc --- def", C(u"XYZ")},
      {"spaces_in_answer_are_not_dashed", u"abc XY Z def", u"XY Z", 4, 4, u"abc --- def", C(u"XYZ")},
      {"positions_after_tabs", u"a\tXY", u"XY", 5, 2, u"a    --", C(u"XY")},
      {"word_at_start", u"XY b", u"XY", 0, 2, u"-- b", C(u"XY")},
      {"closing_bracket_first_gives_nothing", u"a ] [b]", u"", 0, 0, u"a ] [b]", {}},
      {"no_brackets_gives_nothing", u"a b", u"  ", 0, 1, u" b", {}},
      {"persian_saying", u"آب که از سر گذشت چه یک نی چه صد نی", u"سر", 9, 2,
       u"آب که از -- گذشت چه یک نی چه صد نی", C(u"سر")},
  };
  for (const Case& c : cases) {
    GameCardBlankWord card;
    card.SetQuestion(c.question);
    card.SetAnswer(C(c.answer));
    card.extra.startIndex = c.startIndex;
    card.extra.length = c.length;
    EXPECT_EQ(card.GetQuestion(), c.shown) << c.name;
    EXPECT_EQ(card.GetAnswer(), c.typed) << c.name;
    EXPECT_EQ(card.GetFullQuestion(), lumvero::ExpandTabs(c.question)) << c.name;
    EXPECT_EQ(&card.GetExtra(), &card.extra);
  }
}

TEST(GameCardBlankWord, PositionsBeyondTheQuestionStillShowSafely) {
  GameCardBlankWord card;
  card.SetQuestion(u"abc");
  card.SetAnswer(C(u"XY"));
  // Showing clamps the range instead of failing. From 2 with length 9, just "c" can be removed,
  // giving "ab--". From -3 with length 1, the range ends before the text begins, so nothing is
  // removed and the dashes go in front.
  card.extra.startIndex = 2;
  card.extra.length = 9;
  EXPECT_EQ(card.GetQuestion(), u"ab--");
  card.extra.startIndex = -3;
  card.extra.length = 1;
  EXPECT_EQ(card.GetQuestion(), u"--abc");
}

TEST(GameCardBlankWord, FixProblemsPutsTheAuthoredAnswerInPlace) {
  GameCardBlankWord card;
  card.name = "level_0003";
  card.SetQuestion(u"abc xyz def");
  card.SetAnswer(C(u"X Y"));
  card.extra.startIndex = 4;
  card.extra.length = 3;
  // Unlike the getters, FixProblems rewrites the stored question. It puts the answer in as
  // authored, inner space included, so "xyz" at 4 to 6 becomes "X Y".
  card.FixProblems();
  EXPECT_EQ(card.text.question, u"abc X Y def");
}

TEST(GameCardBlankWord, FixProblemsFailsWhenThePositionsDoNotFit) {
  // The question has 11 characters, so 4+8 ends one past it and 12 starts beyond it. The negative
  // pairs fail on their own, and the last pair has a sum that does not fit in an int, so the
  // bounds check must not rely on a plain int addition.
  const std::pair<int, int> bad[] = {{4, 8}, {12, 0}, {-1, 2}, {2, -1}, {2147483647, 2147483647}};
  for (const auto& [start, length] : bad) {
    GameCardBlankWord card;
    card.name = "level_0003";
    card.SetQuestion(u"abc XYZ def");
    card.extra.startIndex = start;
    card.extra.length = length;
    try {
      card.FixProblems();
      ADD_FAILURE() << start << "+" << length << " was accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "card level_0003 has error.");
    }
    // A refused card must keep its question untouched, so the check has to come before any change.
    EXPECT_EQ(card.text.question, u"abc XYZ def");
  }
  GameCardBlankWord fits;
  fits.SetQuestion(u"abc");
  // A start equal to the question's size is still in range as long as nothing is to be removed
  // there.
  fits.extra.startIndex = 3;
  EXPECT_NO_THROW(fits.FixProblems());
}

}  // namespace
