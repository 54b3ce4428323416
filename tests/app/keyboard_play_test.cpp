// The keyboard in the real play scene: every letter of an answer presses the key of that letter,
// whatever shape the letter takes on the screen, and a typed answer wins; Backspace empties the
// last filled slot.
#include <gtest/gtest.h>

#include <string>

#include "app/keyboard.h"
#include "sdk/engine/key_letter.h"
#include "tests/scenes/play_fixture.h"

namespace lumvero::testing {
namespace {

struct AnswerCase {
  const char* name;
  const char* answer;
};

class KeyboardPlayTest : public PlayFixture, public ::testing::WithParamInterface<AnswerCase> {
 protected:
  void PlayCard(const std::string& answer) {
    AddCard(answer);
    StoreProgress(0, 1, 100);
    Play();
    Step(30);  // the scene's fade is over
  }
  // The letter the key shows (before shaping), "" for none.
  static std::string Shown(engine::Button* key) {
    auto* manager = key ? key->GetComponent<CharManager>() : nullptr;
    return manager && manager->textBox ? manager->textBox->text : "";
  }
};

TEST_P(KeyboardPlayTest, EachLetterTypesItsKeyAndTheAnswerWins) {
  const std::string answer = GetParam().answer;
  PlayCard(answer);
  std::string typed;
  for (char32_t letter : app::DecodeUtf8(answer)) {
    const std::string utf8 = app::EncodeUtf8(letter);
    EXPECT_EQ(Shown(app::FindKeypadButton(letter)), utf8);
    ASSERT_EQ(app::PressKeypadLetters(utf8), 1) << utf8;
    typed += utf8;
    const std::size_t empty = app::DecodeUtf8(answer).size() - app::DecodeUtf8(typed).size();
    if (empty > 0) {
      EXPECT_EQ(Slots(), typed + std::string(empty, '_'));
    }
  }
  EXPECT_TRUE(game().isFinished) << "typed " << typed << ", the slots show " << Slots();
  EXPECT_GE(StepUntil([] { return State::LevelFinished >= 1; }), 0) << "the level is won";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, KeyboardPlayTest,
    ::testing::Values(AnswerCase{"PersianJoiningForms", "بستنی"},  // initial, medial and final forms
                      AnswerCase{"LamAlef", "سلام"},               // ل and ا shown as one ligature
                      AnswerCase{"PersianLetters", "پژوهشگاه"},    // پ ژ گ, and heh in every form
                      AnswerCase{"AzerbaijaniInPersianScript", "گؤرۆم"}, AnswerCase{"AzerbaijaniLatin", "çörəkşağı"}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

class KeyboardPlayKeysTest : public KeyboardPlayTest {};

TEST_F(KeyboardPlayKeysTest, ALetterOnNoKeyTypesNothing) {
  PlayCard("سلام");
  EXPECT_EQ(app::PressKeypadLetters("ژ"), 0);
  EXPECT_EQ(app::PressKeypadLetters("q"), 0) << "ض on the Persian layout";
  EXPECT_EQ(Slots(), "____");
  EXPECT_EQ(app::PressKeypadLetters("sgژ"), 2) << "س and ل by the Persian layout, ژ on no key";
  EXPECT_EQ(Slots(), "سل__");
}

TEST_F(KeyboardPlayKeysTest, BackspaceEmptiesTheLastFilledSlot) {
  PlayCard("abcd");
  EXPECT_FALSE(app::TakeBackLastLetter()) << "no slot is filled";
  EXPECT_EQ(app::PressKeypadLetters("abc"), 3);
  EXPECT_EQ(app::FindLastFilledSlot(), questioner().Slot(2)->GetComponent<engine::Button>());
  EXPECT_TRUE(app::TakeBackLastLetter());
  EXPECT_EQ(Slots(), "ab__");
  EXPECT_FALSE(questioner().Slot(2)->GetComponent<engine::LetterSlot>()->filled);
  EXPECT_TRUE(app::TakeBackLastLetter());
  EXPECT_EQ(Slots(), "a___");
  EXPECT_EQ(app::PressKeypadLetters("x"), 1) << "typing goes on where the slots were emptied";
  EXPECT_EQ(Slots(), "ax__");
}

TEST_F(KeyboardPlayKeysTest, AWrongAnswerClearedLeavesNoSlotToTakeBack) {
  PlayCard("abc");
  EXPECT_EQ(app::PressKeypadLetters("abx"), 3);
  EXPECT_NE(app::FindLastFilledSlot(), nullptr);
  ASSERT_GE(StepUntil([&] { return Slots() == "___"; }), 0) << "the wrong answer is cleared";
  EXPECT_EQ(app::FindLastFilledSlot(), nullptr);
  EXPECT_FALSE(app::TakeBackLastLetter());
  EXPECT_EQ(app::PressKeypadLetters("abc"), 3);
  EXPECT_TRUE(game().isFinished);
}

}  // namespace
}  // namespace lumvero::testing
