// One level in the real play scene: typing, a wrong answer and its pause, tapping slots, hints
// with their prices and locked slots, and the answer grid by screen shape and language.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/play/next_level.h"
#include "game/screens/close_button.h"
#include "sdk/engine/ui.h"
#include "sdk/l10n/localization_manager.h"
#include "tests/scenes/play_fixture.h"

namespace lumvero::testing {
namespace {

// Plays single levels through the scene's own keys, slots and buttons and compares the answer row
// as text, with an underscore for an empty slot. Each test adds its cards, stores progress and
// coins, and only then starts the scene. An answer is judged when its last slot fills; a wrong one
// is cleared and a right one is counted as a win only after a pause, so the tests step time before
// checking the outcome. Tables of cases cover hint prices and cell sizes, and the last tests cover
// text direction, the keypad and the developer shortcut.
class LevelPlayTest : public PlayFixture {};

TEST_F(LevelPlayTest, LaysOutTheCardAndTypesIntoTheNextSlot) {
  AddCard("abc");
  StoreProgress(0, 1, 100);
  Play();

  EXPECT_EQ(Find("Keypad").childCount(), 5);  // a, b, c and two decoys
  EXPECT_EQ(Slots(), "___");
  TypeLetters("ab");
  EXPECT_EQ(Slots(), "ab_");
  // The index of the slot that takes the next letter, counted from 0.
  EXPECT_EQ(game().activeIndex, 2);
  EXPECT_FALSE(game().disableInput);
}

TEST_F(LevelPlayTest, AWrongAnswerIsClearedAfterSevenTenthsOfASecond) {
  AddCard("abc");
  StoreProgress(0, 1, 100);
  Play();

  TypeLetters("axc");
  EXPECT_EQ(Slots(), "axc");
  EXPECT_TRUE(game().disableInput);
  EXPECT_EQ(AnimatorOf("AnswerSlot").TriggerCount("error"), 1);
  EXPECT_EQ(game().wrongAnswer, 1);
  // Told besides the slots' colour: the error sound (and the slots shake, their animation).
  EXPECT_EQ(CountPlayed(*MusicPlayer::GetInstance()->sfxAudioPlayer, "error"), 1);

  TypeLetters("a");  // refused during the pause
  Step(19);          // 0.63 s
  EXPECT_EQ(Slots(), "axc");
  Step(3);  // past 0.7 s
  EXPECT_EQ(Slots(), "___");
  EXPECT_FALSE(game().disableInput);
  TypeLetters("a");
  EXPECT_EQ(Slots(), "a__");
  EXPECT_EQ(State::LevelFinished, 0);
}

TEST_F(LevelPlayTest, EveryFifthWrongAnswerShowsTheHelpReminder) {
  AddCard("abc");
  StoreProgress(0, 1, 100);
  Play();

  for (int i = 1; i <= 10; ++i) {
    TypeLetters("xxx");
    // Waits out the pause; without it the letters of the next round would be refused.
    StepSeconds(0.8);
    // Integer division gives 0 up to the fourth wrong answer, 1 from the fifth and 2 at the tenth.
    // wrongCount falls back to 0 at each fifth, while wrongAnswer keeps the total.
    EXPECT_EQ(AnimatorOf("QuestionPage").TriggerCount("help"), i / 5) << "after wrong answer " << i;
    EXPECT_EQ(game().wrongCount, i % 5);
  }
  EXPECT_EQ(log.Count("reminder help"), 2);
  EXPECT_EQ(game().wrongAnswer, 10);
}

TEST_F(LevelPlayTest, TappingAFilledSlotEmptiesItAndTheSlotsAfterIt) {
  AddCard("abcd");
  StoreProgress(0, 1, 100);
  Play();

  TypeLetters("abc");
  TapSlot(3);  // empty: nothing happens
  EXPECT_EQ(Slots(), "abc_");
  // Slot 1 and everything after it are emptied, so "abc_" becomes "a___" and typing goes on at
  // slot 1.
  TapSlot(1);
  EXPECT_EQ(Slots(), "a___");
  EXPECT_EQ(game().activeIndex, 1);
  TypeLetters("bcd");
  EXPECT_EQ(State::LevelFinished, 0);  // won only after the pause
  StepSeconds(0.8);
  EXPECT_EQ(State::LevelFinished, 1);
}

TEST_F(LevelPlayTest, TappingASlotDuringTheWrongAnswerPauseLeavesThePendingClear) {
  AddCard("abc");
  StoreProgress(0, 1, 100);
  Play();

  TypeLetters("abx");
  // The tap removes only the x. It neither frees the input nor cancels the clear, which later
  // wipes the a and b as well.
  TapSlot(2);
  EXPECT_EQ(Slots(), "ab_");
  EXPECT_TRUE(game().disableInput);
  StepSeconds(0.75);
  EXPECT_EQ(Slots(), "___");
  EXPECT_EQ(game().activeIndex, 0);
}

TEST_F(LevelPlayTest, AHintRevealsTheFirstWrongLetterAndLocksItsSlot) {
  AddCard("abc");
  StoreProgress(0, 1, 100);
  Play();

  Click("HintButton");
  EXPECT_EQ(Slots(), "a__");
  // The last slot locked by a hint; clearing never goes below it. It is -1 while no hint has been
  // given.
  EXPECT_EQ(game().lastCorrectIndex, 0);
  // The 40 coins are taken from the 100 and written to the preferences at once, without waiting
  // for the win.
  EXPECT_EQ(State::CurrentMoney, 60);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentMoney"), 60);
  EXPECT_EQ(game().helpUsed, 1);

  TypeLetters("a");  // refused while the hint locks the input
  EXPECT_EQ(Slots(), "a__");
  // Outlasts the input lock of the hint, which is shorter than the pause after a wrong answer.
  StepSeconds(0.55);
  // The row becomes "axx", which is wrong. Clearing starts after the locked slot 0, so the a stays
  // and slot 1 is the next to fill.
  TypeLetters("xx");
  StepSeconds(0.75);
  EXPECT_EQ(Slots(), "a__");  // the revealed letter survives a wrong answer
  EXPECT_EQ(game().activeIndex, 1);

  TypeLetters("bc");
  StepSeconds(0.75);
  EXPECT_EQ(State::LevelFinished, 1);
  // 60 coins left after the hint plus the 10 for the win.
  EXPECT_EQ(State::CurrentMoney, 70);
}

TEST_F(LevelPlayTest, TappingLockedAndLaterSlots) {
  AddCard("abcd");
  StoreProgress(0, 1, 100);
  Play();

  Click("HintButton");
  StepSeconds(0.55);
  TypeLetters("bc");
  EXPECT_EQ(Slots(), "abc_");
  TapSlot(2);
  EXPECT_EQ(Slots(), "ab__");
  TypeLetters("c");
  // A tap on a locked slot still empties the slots after it.
  TapSlot(0);  // slot 0 is locked: it keeps a
  EXPECT_EQ(Slots(), "a___");
  EXPECT_EQ(game().activeIndex, 1);
}

TEST_F(LevelPlayTest, AHintReplacesWhatWasTypedAfterTheFirstWrongSlot) {
  AddCard("abcd");
  StoreProgress(0, 1, 100);
  Play();

  // Slot 1 holds the first wrong letter. The hint puts b there and drops all that follows, even
  // the c, which was right in slot 2.
  TypeLetters("axc");
  Click("HintButton");
  EXPECT_EQ(Slots(), "ab__");
  EXPECT_EQ(game().activeIndex, 2);
  EXPECT_EQ(game().lastCorrectIndex, 1);
}

TEST_F(LevelPlayTest, AHintOnTheLastMissingLetterWinsTheLevel) {
  AddCard("abc");
  StoreProgress(0, 1, 100);
  Play();

  TypeLetters("ab");
  // The hint fills the last slot, so the answer is judged just as if the letter had been typed:
  // isFinished is set at once, the win is counted after the pause.
  Click("HintButton");
  EXPECT_EQ(Slots(), "abc");
  EXPECT_TRUE(game().isFinished);
  EXPECT_EQ(AnimatorOf("AnswerSlot").TriggerCount("success"), 1);
  StepSeconds(0.75);
  EXPECT_EQ(State::LevelFinished, 1);
  EXPECT_EQ(State::CurrentMoney, 100 - 40 + 10);
}

TEST_F(LevelPlayTest, AHintThatCannotBePaidForChangesNothingAndOpensTheStoreHelp) {
  AddCard("abc");
  // One coin less than the price of 40.
  StoreProgress(0, 1, 39);
  Play();

  TypeLetters("x");
  Click("HintButton");
  EXPECT_EQ(Slots(), "x__");
  EXPECT_EQ(State::CurrentMoney, 39);
  EXPECT_EQ(game().helpUsed, 0);
  EXPECT_EQ(game().lastCorrectIndex, -1);
  EXPECT_FALSE(Find("StoreHelp").GetComponentInChildren<CloseButton>()->closed);
  // A hint that is refused locks the input too, so the wait is needed here as well.
  StepSeconds(0.55);
  TypeLetters("bc");  // the input is free again after the hint's lock
  EXPECT_EQ(Slots(), "xbc");
}

TEST_F(LevelPlayTest, NoHintAfterTheAnswerIsComplete) {
  AddCard("abc");
  StoreProgress(0, 1, 100);
  Play();

  TypeLetters("abc");
  Click("HintButton");
  // No time has passed since the answer was completed, so neither a hint price nor the reward for
  // the win shows in the balance.
  EXPECT_EQ(State::CurrentMoney, 100);
  TypeLetters("x");
  EXPECT_EQ(Slots(), "abc");
}

// What a hint costs: 10 on a level below the level reached, else the scene's coinCost.
struct HintPriceCase {
  const char* name;
  // The first two are stored as progress, the third is the level that is played.
  int finished, reached, level;
  int price;
};

class HintPriceTest : public LevelPlayTest, public ::testing::WithParamInterface<HintPriceCase> {};

TEST_P(HintPriceTest, ChargesThePriceOfTheLevel) {
  const HintPriceCase& c = GetParam();
  // Level 4 is the highest in the table, so four cards are needed.
  for (int i = 0; i < 4; ++i) AddCard("abc");
  StoreProgress(c.finished, c.reached, 100);
  Play(c.level);

  Click("HintButton");
  EXPECT_EQ(100 - State::CurrentMoney, c.price);
  EXPECT_EQ(Slots(), "a__");
}

// With level 4 reached, level 3 is below it and costs 10, while level 4 itself costs 40. A level
// above the one reached is not below it either and costs 40.
INSTANTIATE_TEST_SUITE_P(Prices, HintPriceTest,
                         ::testing::Values(HintPriceCase{"Frontier", 0, 1, 1, 40},
                                           HintPriceCase{"PassedLevel", 3, 4, 2, 10},
                                           HintPriceCase{"LevelJustBelowTheFrontier", 3, 4, 3, 10},
                                           HintPriceCase{"FrontierAfterWins", 3, 4, 4, 40},
                                           HintPriceCase{"BeyondTheFrontier", 0, 1, 2, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

// The answer grid: cell size by screen aspect and slot count.
struct SlotSizeCase {
  const char* name;
  int screenWidth, screenHeight;
  std::string answer;
  engine::Vector2 cell;
};

class SlotSizeTest : public LevelPlayTest, public ::testing::WithParamInterface<SlotSizeCase> {};

TEST_P(SlotSizeTest, SizesTheAnswerCells) {
  const SlotSizeCase& c = GetParam();
  // Set before Play, because the cells get their size when the card is laid out.
  engine::Camera::SetScreenSize(c.screenWidth, c.screenHeight);
  AddCard(c.answer);
  StoreProgress(0, 1, 100);
  Play();

  EXPECT_EQ(Find("AnswerPad").GetComponent<engine::GridLayoutGroup>()->cellSize, c.cell);
  EXPECT_EQ(questioner().SlotCount(), static_cast<int>(c.answer.size()));
}

// The expected size in the cases where the layout leaves the cell as it is. It stands before the
// table because the table copies its value.
const engine::Vector2 kSceneCell{110, 120};

// Width divided by height is 0.45 or 0.5 in the tall cases and 0.5625 in the wide ones. Tall
// screens shrink the cells from seven letters on, wide ones from eight, and ten letters on a wide
// screen keep the scene's size.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SlotSizeTest,
    ::testing::Values(SlotSizeCase{"TallSevenLetters", 900, 2000, "abcdefg", {85, 100}},
                      SlotSizeCase{"TallEightLetters", 900, 2000, "abcdefgh", {75, 95}},
                      SlotSizeCase{"TallNineLetters", 1000, 2000, "abcdefghi", {65, 85}},
                      SlotSizeCase{"TallSixLetters", 900, 2000, "abcdef", kSceneCell},
                      SlotSizeCase{"WideSevenLetters", 1080, 1920, "abcdefg", kSceneCell},
                      SlotSizeCase{"WideEightLetters", 1080, 1920, "abcdefgh", {90, 100}},
                      SlotSizeCase{"WideNineLetters", 1080, 1920, "abcdefghi", {80, 95}},
                      SlotSizeCase{"WideTenLetters", 1080, 1920, "abcdefghij", kSceneCell}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelPlayTest, TheFirstLetterStandsRightmostForRightToLeftAndLeftmostOtherwise) {
  AddCard("abc");
  StoreProgress(0, 1, 100);

  struct Case {
    const char* language;
    engine::GridLayoutGroup::Corner corner;
  };
  for (const Case& c : {Case{"", engine::GridLayoutGroup::Corner::UpperRight},
                        Case{"Persian", engine::GridLayoutGroup::Corner::UpperRight},
                        Case{"English", engine::GridLayoutGroup::Corner::UpperLeft}}) {
    // Stored before Play, since the corner is chosen anew at each level start.
    engine::PlayerPrefs::SetString(l10n::LocalizationManager::kLanguagePreference, c.language);
    Play();
    auto* grid = Find("AnswerPad").GetComponent<engine::GridLayoutGroup>();
    EXPECT_EQ(grid->startCorner, c.corner) << c.language;
    grid->Layout();
    TypeLetters("a");
    const float first = questioner().Slot(0)->transform().RectInParent().center().x;
    const float second = questioner().Slot(1)->transform().RectInParent().center().x;
    // Compares two truth values, so in the left-to-right case the first slot must not lie further
    // right.
    EXPECT_EQ(first > second, c.corner == engine::GridLayoutGroup::Corner::UpperRight) << c.language;
  }
}

TEST_F(LevelPlayTest, TheKeypadIsShuffledAtEveryLevelStartAndTheCardKeepsItsOrder) {
  GameCard& card = AddCard("pqr");
  card.text.keypad = ToChars("pqqrstuvwx");
  // A copy taken before the first run, to show later that shuffling did not touch the card itself.
  const std::vector<char16_t> authored = card.text.keypad;
  StoreProgress(0, 1, 100);

  std::vector<std::string> orders;
  for (int run = 0; run < 6; ++run) {
    Play();
    std::string order;
    // Keys marked for destruction are skipped; their letters would spoil the comparison with the
    // card's ten.
    for (auto& child : Find("Keypad").children())
      if (!child->destroying()) order += child->GetComponent<CharManager>()->textBox->text;
    // Sorting takes the order away, so a lost, added or swapped letter shows, the doubled q
    // included.
    std::string sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, "pqqrstuvwx");
    orders.push_back(order);
  }
  EXPECT_EQ(card.text.keypad, authored);
  // std::unique drops only equal neighbours, so the orders are sorted first. Ten letters with one
  // pair have 1,814,400 orders, so six equal ones from a fair shuffle are next to impossible.
  std::sort(orders.begin(), orders.end());
  EXPECT_GT(std::unique(orders.begin(), orders.end()) - orders.begin(), 1) << "the same order six times";
}

TEST_F(LevelPlayTest, BothKeysOfADoubledLetterTypeIt) {
  GameCard& card = AddCard("qq");
  card.text.keypad = ToChars("pqqr");
  StoreProgress(0, 1, 100);
  Play();

  int typingQ = 0;
  // Each q key is clicked once, so the answer is complete only if both of them type.
  for (auto& child : Find("Keypad").children())
    if (child->GetComponent<CharManager>()->textBox->text == "q") {
      Click(*child->GetComponent<engine::Button>());
      ++typingQ;
    }
  EXPECT_EQ(typingQ, 2);
  EXPECT_EQ(Slots(), "qq");
  EXPECT_TRUE(game().isFinished);
}

}  // namespace
}  // namespace lumvero::testing

namespace lumvero::testing {
namespace {

TEST_F(LevelPlayTest, TheDeveloperShortcutStartsTheNextCardAndTypesAllButItsLastLetter) {
  AddCard("abc");
  GameCard& second = AddCard("defg");
  // The same character is put into the question and the keypad, and each place must give its own
  // warning for level 2.
  second.text.question = u"\u06CC question";
  second.text.keypad.push_back(u'\u06CC');
  StoreProgress(0, 1, 100);
  Play();

  engine::GameObject::Create("Shortcut").AddComponent<NextLevel>().OnClick(game());
  Step(1);
  EXPECT_EQ(State::ActiveGameCard(), &second);
  // Three of the four letters are typed, which leaves the answer unjudged until the g below.
  EXPECT_EQ(Slots(), "def_");
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "the keypad of level 2"));
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "the question of level 2"));
  TypeLetters("g");
  StepSeconds(0.75);
  // Level 1 was never won, so this is the number of the level finished and not a count of wins.
  EXPECT_EQ(State::LevelFinished, 2);
}

TEST_F(LevelPlayTest, TheDeveloperShortcutOnTheLastLevelChangesNothing) {
  AddCard("abc");
  AddCard("def");
  StoreProgress(1, 2, 100);
  Play();

  engine::GameObject::Create("Shortcut").AddComponent<NextLevel>().OnClick(game());
  EXPECT_EQ(State::ActiveGameCard()->GetLevel(), 2);
  EXPECT_EQ(Slots(), "___");
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "level 2 is the last level"));
  // The level must still be playable after the refused shortcut.
  TypeLetters("def");
  StepSeconds(0.75);
  EXPECT_EQ(State::LevelFinished, 2);
}

}  // namespace
}  // namespace lumvero::testing
