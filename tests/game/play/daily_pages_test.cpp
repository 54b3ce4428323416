// The daily calendar page: the month's days from Saturday in Solar Hijri or Gregorian months,
// the solved ones marked, days to come closed, and the trophy only for a whole month solved.
#include <gtest/gtest.h>

#include <string>

#include "game/play/daily_pages.h"
#include "game/progress/daily_calendar.h"
#include "game/progress/daily_streak.h"
#include "sdk/engine/application.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/wall_clock.h"
#include "tests/support/scene_fixture.h"

namespace lumvero {
namespace {

constexpr std::int64_t kNow = 1799060000;  // 2027-01-04 in Tehran, 14 Dey 1405

class DailyPagesTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    engine::Application::SetDataFolder(dataFolder().string());
    engine::WallClock::Set(kNow);
  }
  void TearDown() override {
    engine::WallClock::Set(std::nullopt);
    engine::PlayerPrefs::Close();
    SceneFixture::TearDown();
  }
  // A page with its cells and trophy, as the menu builds it (labels left out).
  DailyCalendarPage& MakePage(bool solarHijri) {
    BootScene("Calendar", [&](engine::Scene&) {
      auto& root = engine::GameObject::Create("Calendar");
      page_ = &root.AddComponent<DailyCalendarPage>();
      for (int i = 0; i < DailyCalendarPage::kCells; ++i) {
        auto& cell = engine::GameObject::Create("Day_" + std::to_string(i), &root);
        cell.AddComponent<engine::Image>();
        cell.AddComponent<engine::Button>();
        engine::GameObject::Create("Day", &cell).AddComponent<engine::Text>();
        engine::GameObject::Create("Mark", &cell);
        page_->cells.emplace_back(&cell);
      }
      page_->trophy = &engine::GameObject::Create("Trophy", &root);
    });
    page_->solarHijri = solarHijri;
    page_->Refresh();
    return *page_;
  }
  static void Solve(std::int64_t from, std::int64_t to) {
    std::string days;
    for (std::int64_t d = from; d < to; ++d) days += (days.empty() ? "" : ",") + std::to_string(d);
    engine::PlayerPrefs::SetString(DailyStreak::kSolvedKey, days);
  }
  DailyCalendarPage* page_ = nullptr;
};

TEST_F(DailyPagesTest, TheMonthStartsOnItsWeekdayFromSaturday) {
  struct Case {
    bool solarHijri;
    int firstCell;  // 1 Dey 1405 is a Tuesday; 1 January 2027 a Friday
    int days;
  };
  for (const Case& c : {Case{true, 3, 30}, Case{false, 6, 31}}) {
    SCOPED_TRACE(c.solarHijri);
    DailyCalendarPage& page = MakePage(c.solarHijri);
    EXPECT_EQ(page.MonthLength(), c.days);
    EXPECT_EQ(page.DayOfCell(c.firstCell - 1), -1);
    EXPECT_EQ(page.DayOfCell(c.firstCell), page.MonthStart());
    EXPECT_EQ(page.DayOfCell(c.firstCell + c.days - 1), page.MonthStart() + c.days - 1);
    EXPECT_EQ(page.DayOfCell(c.firstCell + c.days), -1);
    EXPECT_FALSE(page.cells[static_cast<std::size_t>(c.firstCell - 1)]->activeSelf());
    EXPECT_EQ(page.cells[static_cast<std::size_t>(c.firstCell)]->Child("Day").GetComponent<engine::Text>()->text, "1");
  }
  EXPECT_EQ(SolarHijriOfDay(MakePage(true).MonthStart()), (CivilDate{1405, 10, 1}));
}

TEST_F(DailyPagesTest, SolvedDaysAreMarkedAndDaysToComeAreClosed) {
  const std::int64_t today = DailyDayOf(kNow);
  Solve(today - 1, today + 1);
  DailyCalendarPage& page = MakePage(true);
  for (int i = 0; i < DailyCalendarPage::kCells; ++i) {
    const std::int64_t day = page.DayOfCell(i);
    if (day < 0) continue;
    engine::GameObject& cell = *page.cells[static_cast<std::size_t>(i)];
    EXPECT_EQ(cell.Child("Mark").activeSelf(), day == today || day == today - 1) << day;
    EXPECT_EQ(cell.GetComponent<engine::Button>()->interactable, day <= today) << day;
  }
  EXPECT_FALSE(page.trophy->activeSelf());
}

TEST_F(DailyPagesTest, TheTrophyIsForAWholeMonth) {
  DailyCalendarPage& shown = MakePage(true);
  const std::int64_t start = shown.MonthStart(), length = shown.MonthLength();
  Solve(start + 1, start + length);  // all but the first day
  EXPECT_FALSE(MakePage(true).MonthComplete());
  Solve(start, start + length);
  DailyCalendarPage& page = MakePage(true);
  EXPECT_TRUE(page.MonthComplete());
  EXPECT_TRUE(page.trophy->activeSelf());
  EXPECT_FALSE(MakePage(false).MonthComplete());  // January is another month
}

}  // namespace
}  // namespace lumvero
