// The play screens' rough edges, mended: the question mark explains the bulb, a many-word answer
// keeps its words whole on a row with a gap between them, letters a hint placed look locked, and
// the replay page shows its level number once.
#include <gtest/gtest.h>

#include <string>

#include "game/play/answer_rows.h"
#include "game/screens/alert.h"
#include "game/screens/close_button.h"
#include "sdk/engine/ui.h"
#include "sdk/l10n/localization_manager.h"
#include "sdk/rtl/rtl_fix.h"
#include "tests/scenes/play_fixture.h"

namespace lumvero::testing {
namespace {

// Builds the play scene from a few cards and checks what the player sees: slot positions and
// sprites, the help text and the win pages. Cards and stored progress go in before Play, because
// the scene is built from them; after it the tests type, click and step time, then look objects up
// by name. Slots are numbered in the order of the answer's letters, and the position and sprite
// helpers read them through the questioner.
class RoughEdgesTest : public PlayFixture {
 protected:
  engine::Vector2 At(int slot) { return questioner().Slot(slot)->transform().anchoredPosition; }
  std::string SlotSprite(int slot) { return questioner().Slot(slot)->GetComponent<engine::Image>()->sprite; }
};

TEST_F(RoughEdgesTest, TheQuestionMarkOpensTheHelpAboutTheBulb) {
  AddCard("abc");
  StoreProgress(0, 1, 100);
  Play();
  Alert& help = *Find("HelpWindow").GetComponent<Alert>();
  // Read before the click, so that the open window afterwards can be put down to the question
  // mark.
  EXPECT_TRUE(help.closeButton->closed);
  ASSERT_TRUE(Click("QuestionMark"));
  EXPECT_FALSE(help.closeButton->closed) << "the question mark does something";
  // The bulb is looked for in the English term, while the window itself must show the Persian one,
  // shaped by rtl::Fix.
  const std::string text = l10n::LocalizationManager::GetTermText("help_text", "English");
  EXPECT_NE(text.find("bulb"), std::string::npos) << text;
  EXPECT_EQ(Find("HelpWindow").FindChild("Content")->GetComponent<engine::Text>()->text,
            rtl::Fix(l10n::LocalizationManager::GetTermText("help_text", "Persian")));
}

// One answer and its expected layout, with one entry per word in both lists. Spaces take no slot:
// "abcd efg hijk" has 4 + 3 + 4 = 11 slots. Row numbers are compared just with the previous
// word's.
struct WordsCase {
  const char* answer;
  std::vector<int> words;  // slots per word
  std::vector<int> rows;   // the row of each word
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WordsCase; without it a failing case is printed as raw bytes.
void PrintTo(const WordsCase& c, std::ostream* os) { *os << c.answer; }

class AnswerWordsTest : public RoughEdgesTest, public ::testing::WithParamInterface<WordsCase> {};

TEST_P(AnswerWordsTest, WordsStayWholeOnARowWithAGapBetweenThem) {
  const WordsCase& c = GetParam();
  AddCard(c.answer);
  StoreProgress(0, 1, 100);
  Play();
  auto* rows = Find("AnswerPad").GetComponent<AnswerRows>();
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->wordLengths, c.words);
  Step();
  const auto& grid = *Find("AnswerPad").GetComponent<engine::GridLayoutGroup>();
  // With several words the grid is switched off, yet its cell size and spacing remain the measure
  // for the distances below.
  EXPECT_FALSE(grid.enabled());
  int slot = 0;
  std::vector<float> rowY;
  for (std::size_t w = 0; w < c.words.size(); ++w) {
    for (int i = 0; i < c.words[w]; ++i, ++slot) {
      const float y = At(slot).y;
      if (i == 0) {
        rowY.push_back(y);
      } else {
        EXPECT_FLOAT_EQ(y, rowY.back()) << "word " << w << " is split";
        // Right to left in the row, one cell apart.
        EXPECT_NEAR(At(slot - 1).x - At(slot).x, grid.cellSize.x + grid.spacing.x, 0.01) << slot;
      }
    }
    if (w > 0 && c.rows[w] == c.rows[w - 1]) {  // a gap between words on one row
      // Here slot is already one past word w. For "ab cd" at w = 1 it is 4, so 4 - 2 = 2 is the
      // "c" and 1 is the "b" before it.
      EXPECT_GT(At(slot - c.words[w] - 1).x - At(slot - c.words[w]).x, grid.cellSize.x + grid.spacing.x + 20);
    }
    if (w > 0) {
      // A lower row has a smaller y. The comparison works both ways: a new row must drop by more
      // than 1, and a shared row must not.
      EXPECT_EQ(rowY[w] < rowY[w - 1] - 1, c.rows[w] != c.rows[w - 1]) << "word " << w;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerWordsTest,
                         ::testing::Values(WordsCase{"abcde fghij", {5, 5}, {0, 1}},
                                           WordsCase{"ab cd", {2, 2}, {0, 0}},
                                           WordsCase{"abcd efg hijk", {4, 3, 4}, {0, 0, 1}}));

TEST_F(RoughEdgesTest, AOneWordAnswerKeepsTheGrid) {
  AddCard("abcd");
  StoreProgress(0, 1, 100);
  Play();
  EXPECT_TRUE(Find("AnswerPad").GetComponent<engine::GridLayoutGroup>()->enabled());
}

TEST_F(RoughEdgesTest, LettersAHintPlacedLookLockedAndTypedOnesDoNot) {
  AddCard("abc");
  StoreProgress(0, 1, 100);
  Play();
  TypeLetters("x");
  EXPECT_FALSE(questioner().IsHintLook(0));
  ASSERT_TRUE(Click("HintButton"));
  // The hint takes over slot 0 from the typed "x", so the same slot is seen first without and then
  // with the locked look.
  EXPECT_EQ(Slots(), "a__");
  EXPECT_TRUE(questioner().IsHintLook(0));
  EXPECT_EQ(SlotSprite(0), "ui/slot_hint");
  StepSeconds(0.6);
  TypeLetters("xz");  // wrong: cleared after 0.7 s, the hint's letter stays
  EXPECT_FALSE(questioner().IsHintLook(1));
  StepSeconds(1);
  EXPECT_EQ(Slots(), "a__");
  EXPECT_TRUE(questioner().IsHintLook(0));
  EXPECT_EQ(SlotSprite(1), "ui/slot");
}

TEST_F(RoughEdgesTest, TheReplayPageShowsItsLevelNumberOnce) {
  AddCard("abc");
  AddCard("def");
  StoreProgress(2, 3, 100);
  // Level 1 lies below the two levels stored as finished, so winning it is a replay.
  Play(1);
  TypeLetters("abc");
  StepSeconds(1);
  engine::GameObject& page = Find("WinPageNoPrize");
  EXPECT_TRUE(page.GetComponent<engine::Animator>()->GetBool("open"));
  EXPECT_FALSE(page.FindChild("LevelNumber")->activeInHierarchy());
  EXPECT_TRUE(page.FindChild("Header")->GetComponent<engine::Text>()->text.starts_with("1 "));
}

// In English the win page shows a Persian answer shaped, and a Latin one as it stands.
TEST_F(RoughEdgesTest, TheWinPageShowsTheAnswerInItsOwnDirection) {
  engine::PlayerPrefs::SetString(l10n::LocalizationManager::kLanguagePreference, "English");
  AddCard("ab");
  cards_.back()->text.answer = ToChars("چاله");
  cards_.back()->text.keypad = ToChars("چالهبم");
  cards_.back()->shortDescription = "گودال";
  AddCard("cd");
  StoreProgress(0, 1, 100);
  Play(1);
  TypeLetters("چاله");
  StepSeconds(1);
  engine::GameObject& answer = *Find("WinPage").FindChild("Answer");
  EXPECT_EQ(answer.FindChild("AnswerText")->GetComponent<engine::Text>()->text, rtl::Fix("چاله (گودال)"));
  EXPECT_EQ(answer.FindChild("Header")->GetComponent<engine::Text>()->text, "Level 1");
}

}  // namespace
}  // namespace lumvero::testing
