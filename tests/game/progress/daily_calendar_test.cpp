// The daily riddle's calendar: the day in Tehran, Gregorian and Solar Hijri dates (leap years and
// year ends), the offline pick from the shipped pool against the table the service follows too,
// and the coins of a streak.
#include <gtest/gtest.h>

#include "game/progress/daily_calendar.h"
#include "game/progress/daily_pool.h"
#include "tests/support/daily_pick_table.h"

namespace lumvero {
namespace {

TEST(DailyCalendar, TheDayTurnsAtMidnightInTehran) {
  struct Case {
    std::int64_t unixSeconds;
    CivilDate date;
  };
  const Case cases[] = {
      {1773088200 - 1, {2026, 3, 9}},  // 20:29:59 UTC, 23:59:59 in Tehran
      {1773088200, {2026, 3, 10}},     // 20:30:00 UTC, midnight in Tehran
      {1773100800, {2026, 3, 10}},     // midnight UTC, 03:30 in Tehran
      {1798749000, {2027, 1, 1}},      // 2026-12-31 20:30 UTC: New Year's Day in Tehran
      {0, {1970, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unixSeconds);
    EXPECT_EQ(GregorianOfDay(DailyDayOf(c.unixSeconds)), c.date);
    EXPECT_EQ(DayOfGregorian(c.date), DailyDayOf(c.unixSeconds));
  }
}

TEST(DailyCalendar, SolarHijriDatesOnLeapYearsAndYearEnds) {
  struct Case {
    CivilDate gregorian, solarHijri;
  };
  const Case cases[] = {
      {{2024, 3, 20}, {1403, 1, 1}},    // Nowruz 1403
      {{2024, 3, 19}, {1402, 12, 29}},  // 1402 is no leap year: Esfand ends on the 29th
      {{2025, 3, 20}, {1403, 12, 30}},  // 1403 is a leap year: 30 Esfand
      {{2025, 3, 21}, {1404, 1, 1}},   {{2021, 3, 20}, {1399, 12, 30}},  // 1399 is a leap year
      {{2021, 3, 21}, {1400, 1, 1}},   {{2026, 3, 20}, {1404, 12, 29}}, {{2026, 3, 21}, {1405, 1, 1}},
      {{2027, 1, 4}, {1405, 10, 14}},  {{2026, 9, 22}, {1405, 6, 31}},  // the last day of the 31-day months
      {{2026, 9, 23}, {1405, 7, 1}},   {{2000, 2, 29}, {1378, 12, 10}}, {{1979, 2, 11}, {1357, 11, 22}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gregorian.year << "-" << c.gregorian.month << "-" << c.gregorian.day);
    const std::int64_t day = DayOfGregorian(c.gregorian);
    EXPECT_EQ(SolarHijriOfDay(day), c.solarHijri);
    EXPECT_EQ(DayOfSolarHijri(c.solarHijri), day);
  }
  struct Leap {
    int year;
    bool leap;
  };
  for (const Leap& l : {Leap{1399, true}, Leap{1400, false}, Leap{1402, false}, Leap{1403, true}, Leap{1404, false},
                        Leap{1408, true}, Leap{1375, true}, Leap{1370, true}}) {
    EXPECT_EQ(IsSolarHijriLeapYear(l.year), l.leap) << l.year;
    EXPECT_EQ(DaysInSolarHijriMonth(l.year, 12), l.leap ? 30 : 29) << l.year;
  }
}

TEST(DailyCalendar, EveryDayOfFortyYearsGoesThereAndBack) {
  int previousMonth = 0, daysInMonth = 0;
  CivilDate previous{};
  for (std::int64_t day = DayOfSolarHijri({1369, 1, 1}); day < DayOfSolarHijri({1409, 1, 1}); ++day) {
    const CivilDate sh = SolarHijriOfDay(day);
    ASSERT_EQ(DayOfSolarHijri(sh), day) << day;
    ASSERT_EQ(GregorianOfDay(day), GregorianOfDay(DayOfGregorian(GregorianOfDay(day))));
    if (sh.month != previousMonth && previousMonth != 0) {
      ASSERT_EQ(daysInMonth, DaysInSolarHijriMonth(previous.year, previous.month))
          << previous.year << "/" << previous.month;
    }
    if (sh.month != previousMonth) daysInMonth = 0;
    ++daysInMonth;
    previousMonth = sh.month;
    previous = sh;
  }
}

TEST(DailyCalendar, TheOfflinePickIsTheServicesTable) {
  const CardSet pool = LoadDailyPool(std::filesystem::path(LUMVERO_SOURCE_DIR) / "assets" / "daily");
  ASSERT_TRUE(pool.ok()) << pool.problems.front();
  ASSERT_EQ(pool.cards.size(), static_cast<std::size_t>(testing_support::kDailyPoolSize));
  for (const auto& row : testing_support::kDailyPickTable) {
    SCOPED_TRACE(row.date);
    for (std::int64_t second : {std::int64_t{0}, std::int64_t{86399}}) {
      const GameCard* riddle = PickDailyRiddle(pool, DailyDayOf(row.tehranMidnight + second));
      ASSERT_NE(riddle, nullptr);
      EXPECT_EQ(riddle->level, row.riddle);
    }
  }
  EXPECT_EQ(PickDailyRiddle(CardSet{}, 20000), nullptr);
}

TEST(DailyCalendar, AStreakPaysMoreUpToItsCap) {
  const int expected[] = {30, 40, 50, 60, 70, 80, 90, 90, 90};
  for (int streak = 1; streak <= 9; ++streak) EXPECT_EQ(DailyCoins(streak, 30, 10, 7), expected[streak - 1]) << streak;
  EXPECT_EQ(DailyCoins(0, 30, 10, 7), 30);
}

}  // namespace
}  // namespace lumvero
