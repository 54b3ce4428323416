#include "game/progress/state.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/engine/application.h"
#include "sdk/engine/prefs.h"
#include "tests/game/progress/progress_fixture.h"
#include "tests/game/progress/refused_writes.h"

namespace lumvero {
namespace {

using engine::PlayerPrefs;

class StateTest : public testing::ProgressFixture {
 protected:
  // A scene with a State holding `cards` cards and the given wallet labels.
  void BootState(int cards, std::vector<std::string> walletTexts = {}) {
    // The scene gets plain pointers. The fixture owns the cards and adds to them on each call, so
    // those of an earlier scene stay valid after another is booted.
    auto list = MakeCards(cards);
    BootScene("Game Scene", [list, walletTexts](engine::Scene&) {
      engine::GameObject::Create("State").AddComponent<State>().allCards = list;
      for (std::size_t i = 0; i < walletTexts.size(); ++i)
        WalletLabel("Wallet " + std::to_string(i), walletTexts[i]);
    });
    Step();
  }

  static void StoreProgress(int finished, int reached, int money) {
    PlayerPrefs::SetInt("LevelFinished", finished);
    PlayerPrefs::SetInt("LevelReached", reached);
    PlayerPrefs::SetInt("CurrentMoney", money);
  }

  engine::Text& Label(int i) { return *Find("Wallet " + std::to_string(i)).GetComponent<engine::Text>(); }
};

TEST_F(StateTest, FreshInstallStartsAtLevelOneWithHundredCoins) {
  // Set to something other than 30 first, so the 30 below can only come from the State's start.
  engine::Application::targetFrameRate = -1;
  BootState(3);
  EXPECT_EQ(engine::Application::targetFrameRate, 30);
  EXPECT_EQ(State::GetInstance(), Find("State").GetComponent<State>());
  EXPECT_EQ(State::LevelFinished, 0);
  EXPECT_EQ(State::CurrentLevelReached, 1);
  EXPECT_EQ(State::CurrentMoney, 100);
  EXPECT_EQ(State::AllGameCards.size(), 3u);
  EXPECT_EQ(State::ActiveGameCard()->GetLevel(), 1);
}

// With no card chosen, the lookup reads LevelReached from the store on each call and returns the
// card of that level. A missing key counts as level 1. With five cards, a stored 6 or -3 matches
// none and raises the error.
TEST_F(StateTest, ActiveGameCardWithoutAChoiceFollowsTheStoredLevelReached) {
  struct Case {
    int storedReached;  // 0: nothing stored
    int level;          // 0: "GameCard list is empty or null."
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {5, 5}, {6, 0}, {-3, 0}};
  BootState(5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storedReached);
    PlayerPrefs::DeleteAll();
    if (c.storedReached != 0) PlayerPrefs::SetInt("LevelReached", c.storedReached);
    State::CurrentLevelReached = 4;  // not what the lookup reads
    if (c.level == 0) {
      try {
        State::ActiveGameCard();
        // Reached only if the lookup returned without throwing; otherwise control has already
        // moved to the catch.
        ADD_FAILURE() << "no error";
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "GameCard list is empty or null.");
      }
    } else {
      EXPECT_EQ(State::ActiveGameCard()->GetLevel(), c.level);
    }
  }
}

// No scene is booted, so the card list is still the empty one left by SetUp.
TEST_F(StateTest, ActiveGameCardWithoutCardsFails) {
  EXPECT_THROW(State::ActiveGameCard(), std::runtime_error);
}

TEST_F(StateTest, ChosenCardWinsOverTheStoredLevel) {
  BootState(5);
  // Cards are numbered from 1 and the list from 0, so index 3 is level 4. Setting null gives the
  // choice up again, and the lookup goes back to the stored level.
  State::set_ActiveGameCard(State::AllGameCards[3]);
  EXPECT_EQ(State::ActiveGameCard()->GetLevel(), 4);
  State::set_ActiveGameCard(nullptr);
  EXPECT_EQ(State::ActiveGameCard()->GetLevel(), 1);
}

TEST_F(StateTest, FirstWinSavedMovesTheDefaultCardToTheNextLevel) {
  BootState(5);
  State::LevelFinished = 1;
  State::CurrentLevelReached = 2;
  // The default card follows the stored level, so the new one counts only once it is saved.
  // Without this call the lookup would still give level 1.
  State::GetInstance()->SavePlayerPreferences();
  EXPECT_EQ(State::ActiveGameCard()->GetLevel(), 2);
}

// There is a next level only when the active one has been won and a higher card exists. It follows
// the active card and not the furthest win: level 5 with 9 finished gives 6. Level 5 with 4
// finished gives none, and so does level 10, the last card.
TEST_F(StateTest, GetNextLevel) {
  struct Case {
    int active;
    int finished;
    int next;  // 0: none
  } cases[] = {{5, 5, 6}, {5, 9, 6}, {5, 4, 0}, {1, 0, 0}, {1, 1, 2}, {10, 10, 0}, {9, 9, 10}};
  BootState(10);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.active) + " won " + std::to_string(c.finished));
    State::set_ActiveGameCard(State::AllGameCards[c.active - 1]);
    State::LevelFinished = c.finished;
    IGameCard* next = State::GetNextLevel();
    if (c.next == 0) {
      EXPECT_EQ(next, nullptr);
    } else {
      ASSERT_NE(next, nullptr);
      EXPECT_EQ(next->GetLevel(), c.next);
    }
  }
}

// No State has loaded anything, so the static values are still the zeros from SetUp. Writing them
// would wipe the stored 7, 8 and 250.
TEST_F(StateTest, SaveBeforeTheFirstLoadWritesNothing) {
  StoreProgress(7, 8, 250);
  State::SavePlayerPreferences();
  EXPECT_EQ(PlayerPrefs::GetInt("LevelFinished", -1), 7);
  EXPECT_EQ(PlayerPrefs::GetInt("LevelReached", -1), 8);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentMoney", -1), 250);
}

TEST_F(StateTest, TheThreeKeysAreSavedTogetherOrNotAtAll) {
  StoreProgress(4, 5, 300);
  // Closes the store so that the triggers are added to the file through a connection of their own,
  // and the save below meets them when the store is opened again.
  PlayerPrefs::Close();
  ASSERT_TRUE(testing::RefuseWrites(dataFolder() / "prefs.db", "CurrentMoney"));
  int failures = 0;
  // Counts the failure reports. The refused key is one of three in the save, and the whole save
  // must report once.
  engine::ScopedListener<const std::string&> heard(PlayerPrefs::writeFailed(), [&](const std::string&) { ++failures; });
  State::LevelFinished = 5;
  State::CurrentLevelReached = 6;
  State::CurrentMoney = 340;
  State::SavePlayerPreferences();
  EXPECT_EQ(PlayerPrefs::GetInt("LevelReached", -1), 6) << "the run reads what it could not store";
  EXPECT_EQ(failures, 1) << "one failed save is one failure";
  PlayerPrefs::Close();  // what the next run finds
  EXPECT_EQ(PlayerPrefs::GetInt("LevelFinished", -1), 4) << "a save that cannot store the coins stores no progress";
  EXPECT_EQ(PlayerPrefs::GetInt("LevelReached", -1), 5);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentMoney", -1), 300);
}

TEST_F(StateTest, StartLoadsTheStoredProgress) {
  StoreProgress(7, 8, 250);
  BootState(10);
  EXPECT_EQ(State::LevelFinished, 7);
  EXPECT_EQ(State::CurrentLevelReached, 8);
  EXPECT_EQ(State::CurrentMoney, 250);
}

// The refresh first reloads the balance from the store, so code that changes CurrentMoney has to
// save before it calls UpdateWallet. Otherwise the change is lost, as the first 500 is here.
TEST_F(StateTest, UnsavedChangeIsUndoneByTheWalletRefresh) {
  BootState(3);
  State::CurrentMoney = 500;
  State::UpdateWallet();
  EXPECT_EQ(State::CurrentMoney, 100);
  State::CurrentMoney = 500;
  State::SavePlayerPreferences();
  State::UpdateWallet();
  EXPECT_EQ(State::CurrentMoney, 500);
}

// Each row: the label's text, the stored balance, and what the label shows at the refresh and
// after each further 0.1 s.
TEST_F(StateTest, CountingEffectSteps) {
  // A rise is counted in whole steps of a tenth of the gap: from 100 to 159 the step is 5, and the
  // last one is cut short from 155 to 159. A gap of 5 closes at once, and so does a drop, as from
  // 100 to 60. Text that is not a whole number, such as "12.5", is left as it is.
  struct Case {
    std::string shown;
    int balance;
    std::vector<std::string> frames;
  } cases[] = {
      {"100", 150, {"105", "110", "115", "120", "125", "130", "135", "140", "145", "150", "150"}},
      {"100", 105, {"105", "105"}},
      {"100", 60, {"60", "60"}},
      {"100", 100, {"100", "100"}},
      {"0", 100, {"10", "20", "30", "40", "50", "60", "70", "80", "90", "100", "100"}},
      {"100", 159, {"105", "110", "115", "120", "125", "130", "135", "140", "145", "150", "155", "159", "159"}},
      {"100", 80, {"80"}},
      {"coins", 150, {"coins", "coins"}},
      {"", 150, {"", ""}},
      {"12.5", 150, {"12.5", "12.5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown + " to " + std::to_string(c.balance));
    engine::Engine::Reset();
    PlayerPrefs::SetInt("CurrentMoney", c.balance);
    PlayerPrefs::SetInt("LevelReached", 1);
    BootState(1, {"0"});
    StepSeconds(2);  // the start's own refresh has finished
    Label(0).text = c.shown;
    State::UpdateWallet();
    // Read before any time passes, because the refresh itself already shows the first step. The
    // repeated last value in a row checks that the label then stays put.
    std::vector<std::string> seen{Label(0).text};
    for (std::size_t i = 1; i < c.frames.size(); ++i) {
      StepSeconds(0.1);
      seen.push_back(Label(0).text);
    }
    EXPECT_EQ(seen, c.frames);
  }
}

TEST_F(StateTest, EveryActiveWalletLabelCounts) {
  PlayerPrefs::SetInt("CurrentMoney", 300);
  BootScene("Main Menu", [](engine::Scene&) {
    engine::GameObject::Create("State").AddComponent<State>();
    WalletLabel("Wallet 0", "0");
    WalletLabel("Wallet 1", "200");
    WalletLabel("Wallet 2", "0").gameObject().SetActive(false);
    engine::GameObject::Create("Score").AddComponent<engine::Text>().text = "0";
  });
  Step();
  // The scene opens with the balance as it is.
  EXPECT_EQ(Label(0).text, "300");
  EXPECT_EQ(Label(1).text, "300");
  // A later change counts up.
  PlayerPrefs::SetInt("CurrentMoney", 600);
  State::UpdateWallet();
  StepSeconds(0.05);
  EXPECT_EQ(Label(0).text, "330");
  EXPECT_EQ(Label(1).text, "330");
  StepSeconds(1.5);
  EXPECT_EQ(Label(0).text, "600");
  EXPECT_EQ(Label(1).text, "600");
  EXPECT_EQ(Label(2).text, "0");
  EXPECT_EQ(Find("Score").GetComponent<engine::Text>()->text, "0");
}

TEST_F(StateTest, PauseSavesAndResumeReloads) {
  BootState(3);
  State::CurrentMoney = 140;
  engine::Application::SetPaused(true);
  Step();
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentMoney", 0), 140);
  // Changed behind the State's back, so that the 90 below proves a reload on resume and not the
  // 140 still held in memory.
  PlayerPrefs::SetInt("CurrentMoney", 90);
  engine::Application::SetPaused(false);
  Step();
  EXPECT_EQ(State::CurrentMoney, 90);
}

TEST_F(StateTest, DestroyedStateSavesAndTheNextStartReloads) {
  BootState(3);
  State::LevelFinished = 2;
  State::CurrentLevelReached = 3;
  State::CurrentMoney = 42;
  engine::Destroy(Find("State"));
  Step();
  EXPECT_EQ(State::GetInstance(), nullptr);
  EXPECT_EQ(PlayerPrefs::GetInt("LevelReached", 0), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentMoney", 0), 42);
  // The static values outlive the destroyed State. Clearing this one makes sure that the 42 below
  // comes from the store.
  State::CurrentMoney = 0;
  BootState(3);
  EXPECT_EQ(State::LevelFinished, 2);
  EXPECT_EQ(State::CurrentMoney, 42);
}

TEST_F(StateTest, ChosenCardSurvivesASceneLoad) {
  BootState(4);
  State::set_ActiveGameCard(State::AllGameCards[2]);
  // This scene brings no cards and nothing was stored beyond level 1, so level 3 can only come
  // from the earlier choice. That pointer is still good because the fixture owns the card.
  BootState(0);
  EXPECT_EQ(State::ActiveGameCard()->GetLevel(), 3);
}

// Looks just before and just after the delay, at 0.45 and 0.55 s, then waits on to rule out a
// second run. Stopping the coroutines before the delay is over drops the action altogether.
TEST_F(StateTest, DelayedActionCallRunsOnceAfterItsDelay) {
  BootState(1);
  State& state = *State::GetInstance();
  int runs = 0;
  state.StartCoroutine(state.DelayedActionCall([&] { runs++; }, 0.5));
  StepSeconds(0.45);
  EXPECT_EQ(runs, 0);
  StepSeconds(0.1);
  EXPECT_EQ(runs, 1);
  StepSeconds(2);
  EXPECT_EQ(runs, 1);

  state.StartCoroutine(state.DelayedActionCall([&] { runs++; }, 0.5));
  state.StopAllCoroutines();
  StepSeconds(1);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace lumvero
