// The questioner's rules that a table shows best: the answer grid's cell sizes and the keypad
// shuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "game/play/questioner.h"
#include "game/progress/random.h"

namespace lumvero {
namespace {

// An empty aspect means that the screen's aspect is not known. An empty size means that the grid
// keeps the cell size it has.
struct CellCase {
  std::optional<float> aspect;
  int n;
  std::optional<engine::Vector2> size;
};

// An aspect of 0.5 still takes the narrow-screen sizes, while 0.5001 takes the wide ones: with 8
// slots that is 75 by 95 against 90 by 100. Seven slots change the size on narrow screens only,
// and counts outside 7 to 9 leave it alone. An unknown aspect behaves as a wide one.
TEST(AnswerCellSizeTest, FollowsTheScreenAspectAndTheSlotCount) {
  const std::optional<engine::Vector2> unchanged;
  const CellCase cases[] = {
      {0.45f, 7, engine::Vector2{85, 100}}, {0.45f, 8, engine::Vector2{75, 95}}, {0.45f, 9, engine::Vector2{65, 85}},
      {0.45f, 6, unchanged},                {0.45f, 10, unchanged},              {0.5f, 8, engine::Vector2{75, 95}},
      {0.5001f, 8, engine::Vector2{90, 100}}, {0.5625f, 7, unchanged},           {0.5625f, 8, engine::Vector2{90, 100}},
      {0.5625f, 9, engine::Vector2{80, 95}},  {0.5625f, 3, unchanged},           {std::nullopt, 7, unchanged},
      {std::nullopt, 8, engine::Vector2{90, 100}}, {std::nullopt, 9, engine::Vector2{80, 95}},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "aspect " << (c.aspect ? *c.aspect : -1.0f) << ", n " << c.n);
    EXPECT_EQ(Questioner::AnswerCellSize(c.aspect, c.n), c.size);
  }
}

// The letter q appears twice, so sorting the result and comparing it whole catches a dropped or
// doubled duplicate, which a check for mere presence would miss.
TEST(ShuffleKeypadTest, KeepsEveryLetterAndLeavesTheCardsArray) {
  const std::vector<char16_t> keypad{u'p', u'q', u'q', u'r', u's', u't'};
  const std::vector<char16_t> copy = keypad;
  std::set<std::vector<char16_t>> orders;
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    Random random(seed);
    std::vector<char16_t> shuffled = Questioner::ShuffleKeypad(keypad, random);
    orders.insert(shuffled);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, (std::vector<char16_t>{u'p', u'q', u'q', u'r', u's', u't'}));
  }
  EXPECT_EQ(keypad, copy);
  // Six letters with one pair have 360 different orders, so 20 seeds should rarely repeat one.
  // Asking for more than 10 leaves room for chance and still fails a shuffle that hardly moves
  // anything.
  EXPECT_GT(orders.size(), 10u);
}

// Two generators, both started from 7, so neither call is affected by the numbers the other has
// drawn.
TEST(ShuffleKeypadTest, TheSameSeedGivesTheSameOrder) {
  const std::vector<char16_t> keypad{u'a', u'b', u'c', u'd', u'e', u'f', u'g'};
  Random first(7), second(7);
  EXPECT_EQ(Questioner::ShuffleKeypad(keypad, first), Questioner::ShuffleKeypad(keypad, second));
}

TEST(ShuffleKeypadTest, AnEmptyKeypadStaysEmpty) {
  Random random(1);
  EXPECT_TRUE(Questioner::ShuffleKeypad({}, random).empty());
}

}  // namespace
}  // namespace lumvero
