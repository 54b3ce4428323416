// Levels in a row through the real play scene, as a player goes: a first win after a wrong
// answer, the next level won with a hint, a replay chosen on the level map, and the frontier
// again, with the stored progress and coins checked after each.
#include <gtest/gtest.h>

#include <string>

#include "tests/scenes/play_fixture.h"

namespace lumvero::testing {
namespace {

class ThreeLevelsTest : public PlayFixture {
 protected:
  struct Progress {
    int finished, reached, money;
  };
  static Progress Stored() {
    return {engine::PlayerPrefs::GetInt("LevelFinished", -1), engine::PlayerPrefs::GetInt("LevelReached", -1),
            engine::PlayerPrefs::GetInt("CurrentMoney", -1)};
  }
  void ExpectStored(Progress expected, const std::string& when) {
    const Progress p = Stored();
    EXPECT_EQ(p.finished, expected.finished) << when;
    EXPECT_EQ(p.reached, expected.reached) << when;
    EXPECT_EQ(p.money, expected.money) << when;
    EXPECT_EQ(State::CurrentMoney, expected.money) << when;
  }
  void Next(const std::string& page) {
    ASSERT_TRUE(Click(*Find(page).FindChild("Frame")->FindChild("NextLevelButton")->GetComponent<engine::Button>()));
    StepSeconds(1.6);  // the fade, the reload, then the new level's start
  }
  std::string Level() { return Find("LevelNumber").GetComponent<engine::Text>()->text; }
};

TEST_F(ThreeLevelsTest, PlaysLevelsInARowWithAWrongAnswerAHintAndAReplay) {
  AddCard("abc");
  AddCard("defg");
  AddCard("hij");
  Play();  // a fresh install: level 1 with 100 coins
  EXPECT_EQ(Level(), "1");
  EXPECT_EQ(State::CurrentMoney, 100);

  // Level 1: a wrong answer, cleared, then the right one.
  TypeLetters("acb");
  StepSeconds(0.75);
  EXPECT_EQ(Slots(), "___");
  TypeLetters("abc");
  StepSeconds(0.75);
  ExpectStored({1, 2, 110}, "after level 1");
  EXPECT_EQ(StoredRequests().requests.size(), 1u);
  StepSeconds(2.5);  // the coin animation, then the wallet's count
  EXPECT_EQ(Find("Wallet").GetComponent<engine::Text>()->text, "110");

  // Level 2: a hint on the frontier costs 40, the rest is typed.
  Next("WinPage");
  EXPECT_EQ(Level(), "2");
  EXPECT_EQ(Slots(), "____");
  Click("HintButton");
  EXPECT_EQ(Slots(), "d___");
  ExpectStored({1, 2, 70}, "after the hint");
  StepSeconds(0.55);
  TypeLetters("efg");
  StepSeconds(0.75);
  ExpectStored({2, 3, 80}, "after level 2");
  const Requests stored = StoredRequests();
  ASSERT_EQ(stored.requests.size(), 2u);
  EXPECT_EQ(stored.requests[1].key, "level_2");
  EXPECT_EQ(stored.requests[1].data[2], (Pair{"helpUseCount", "1"}));

  // Level 1 again, chosen on the level map: a replay pays nothing and changes no progress;
  // a hint there costs 10.
  State::set_ActiveGameCard(cards_[0].get());
  engine::SceneManager::LoadScene(scenes::kGameSceneName);
  Step(2);  // as the level map's fader ends: the load, then the start
  EXPECT_EQ(Level(), "1");
  EXPECT_TRUE(Find("WinPageNoPrize").activeSelf());
  Click("HintButton");
  ExpectStored({2, 3, 70}, "after the hint on the replay");
  StepSeconds(0.55);
  TypeLetters("bc");
  StepSeconds(0.75);
  ExpectStored({2, 3, 70}, "after the replay");
  EXPECT_TRUE(Find("WinPageNoPrize").GetComponent<engine::Animator>()->GetBool("open"));
  EXPECT_EQ(StoredRequests().requests.size(), 2u);

  // The replay's next level is level 2, won before: another replay.
  Next("WinPageNoPrize");
  EXPECT_EQ(Level(), "2");
  TypeLetters("defg");
  StepSeconds(0.75);
  ExpectStored({2, 3, 70}, "after replaying level 2");

  // Then the frontier, level 3, the last: its prize, and no next-level button.
  Next("WinPageNoPrize");
  EXPECT_EQ(Level(), "3");
  EXPECT_TRUE(Find("WinPage").activeSelf());
  TypeLetters("hij");
  StepSeconds(0.75);
  ExpectStored({3, 4, 80}, "after level 3");
  EXPECT_FALSE(Find("WinPage").FindChild("Frame")->FindChild("NextLevelButton")->activeSelf());
  EXPECT_EQ(StoredRequests().requests.size(), 3u);
}

}  // namespace
}  // namespace lumvero::testing
