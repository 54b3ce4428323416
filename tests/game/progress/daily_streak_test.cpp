// The daily streak: a solve pays once a day, a missed day resets the streak, a clock moved back
// pays nothing, the streak and its coins are one commit, and a restore brings the streak back.
#include <gtest/gtest.h>

#include "game/progress/daily_streak.h"
#include "game/progress/state.h"
#include "sdk/engine/prefs.h"
#include "tests/game/progress/progress_fixture.h"

namespace lumvero {
namespace {

using engine::PlayerPrefs;

class DailyStreakTest : public testing::ProgressFixture {
 protected:
  void SetUp() override {
    ProgressFixture::SetUp();
    State::CurrentLevelReached = 1;
    State::CurrentMoney = 100;
  }
  // Starts the day as the game does, then solves it.
  int SolveOn(std::int64_t day) {
    DailyStreak::SeeDay(day);
    return DailyStreak::RecordSolve(day, settings);
  }
  DailySettings settings;  // 30 coins, 10 more a day of the streak, up to 7 days
  static constexpr std::int64_t kDay = 20522;
};

TEST_F(DailyStreakTest, ASecondSolveOnTheSameDayPaysNothing) {
  EXPECT_EQ(DailyStreak::CoinsFor(kDay, settings), 30);
  EXPECT_EQ(SolveOn(kDay), 30);
  EXPECT_EQ(SolveOn(kDay), 0);
  EXPECT_EQ(DailyStreak::CoinsFor(kDay, settings), 0);
  EXPECT_EQ(State::CurrentMoney, 130);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentMoney"), 130);
  EXPECT_EQ(DailyStreak::Current(kDay), 1);
}

TEST_F(DailyStreakTest, DaysInARowGrowTheStreakAndAMissedDayResetsIt) {
  struct Step {
    std::int64_t day;
    int coins, streak;
  };
  const Step steps[] = {{kDay, 30, 1}, {kDay + 1, 40, 2}, {kDay + 2, 50, 3}, {kDay + 4, 30, 1}, {kDay + 5, 40, 2}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.day);
    EXPECT_EQ(SolveOn(s.day), s.coins);
    EXPECT_EQ(DailyStreak::Current(s.day), s.streak);
  }
  EXPECT_EQ(DailyStreak::Current(kDay + 6), 2);  // still today's to keep
  EXPECT_EQ(DailyStreak::Current(kDay + 7), 0);  // a day missed
  EXPECT_EQ(DailyStreak::SolvedDays(), (std::set<std::int64_t>{kDay, kDay + 1, kDay + 2, kDay + 4, kDay + 5}));
}

TEST_F(DailyStreakTest, AClockMovedBackGrantsNoSecondDay) {
  EXPECT_EQ(SolveOn(kDay + 3), 30);
  // The clock is put back two days: neither that day nor today again pays.
  EXPECT_EQ(SolveOn(kDay + 1), 0);
  EXPECT_EQ(SolveOn(kDay + 2), 0);
  EXPECT_EQ(State::CurrentMoney, 130);
  EXPECT_FALSE(DailyStreak::IsSolved(kDay + 1));
  // Seen a day ahead once, then back: the day back pays nothing either.
  DailyStreak::SeeDay(kDay + 9);
  EXPECT_EQ(SolveOn(kDay + 4), 0);
  EXPECT_EQ(SolveOn(kDay + 9), 30);
}

TEST_F(DailyStreakTest, TheStreakAndItsCoinsAreOneCommit) {
  // A change made in the same commit is seen by no one before it ends: when the commit fails,
  // neither the coins nor the streak are kept.
  EXPECT_THROW(PlayerPrefs::Transaction([&] {
                 DailyStreak::RecordSolve(kDay, settings);
                 throw std::runtime_error("disk full");
               }),
               std::runtime_error);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentMoney", 100), 100);
  EXPECT_FALSE(PlayerPrefs::HasKey(DailyStreak::kStreakKey));
  EXPECT_FALSE(DailyStreak::IsSolved(kDay));
}

TEST_F(DailyStreakTest, ARestoreBringsTheStreakBack) {
  DailyStreak::Restore(5, kDay - 1);
  EXPECT_EQ(DailyStreak::Current(kDay), 5);
  EXPECT_EQ(SolveOn(kDay), 30 + 10 * 5);
  // An older streak from the service does not replace a newer one.
  DailyStreak::Restore(9, kDay - 3);
  EXPECT_EQ(DailyStreak::Current(kDay), 6);
  PlayerPrefs::DeleteAll();
  DailyStreak::Restore(2, kDay - 5);
  EXPECT_EQ(DailyStreak::Current(kDay), 0);  // kept for the record, but a day was missed since
}

TEST_F(DailyStreakTest, APastDayIsMarkedWithoutCoinsOrStreak) {
  DailyStreak::RecordPastDay(kDay - 3, kDay);
  EXPECT_TRUE(DailyStreak::IsSolved(kDay - 3));
  EXPECT_EQ(DailyStreak::Current(kDay), 0);
  EXPECT_EQ(State::CurrentMoney, 100);
  DailyStreak::RecordPastDay(kDay + 1, kDay);  // not past
  EXPECT_FALSE(DailyStreak::IsSolved(kDay + 1));
}

}  // namespace
}  // namespace lumvero
