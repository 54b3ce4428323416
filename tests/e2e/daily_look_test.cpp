// The daily riddle as the program draws it, in the five languages: the menu's badge and flame,
// the month's calendar, today's riddle in the play scene with the hint bar, and the riddle
// solved offline, credited once in prefs.db. The pictures are kept in e2e-shots/.
#include <string>

#include "game/content/utf16.h"
#include "game/play/daily_play.h"
#include "game/progress/daily_calendar.h"
#include "game/progress/daily_pool.h"
#include "game/progress/daily_streak.h"
#include "sdk/engine/wall_clock.h"
#include "sdk/l10n/localization_manager.h"
#include "tests/e2e/lumvero_program.h"

namespace {

using namespace e2e;

// 2027-01-04 13:00 in Tehran: 14 Dey 1405.
constexpr std::int64_t kNow = 1799060000;
constexpr int kFrames = 40;

// A returning player with 500 coins, past the menu's tour; solvedToday: today's riddle solved
// with a streak of three days.
void Store(const fs::path& data, const std::string& language, bool solvedToday) {
  fs::create_directories(data);
  engine::Application::SetDataFolder(data.string());
  engine::PlayerPrefs::SetInt("LevelFinished", 3);
  engine::PlayerPrefs::SetInt("LevelReached", 4);
  engine::PlayerPrefs::SetInt("CurrentMoney", 500);
  engine::PlayerPrefs::SetInt("IsFirstTimeStartGame", 1);
  engine::PlayerPrefs::SetInt("TutorialMainMenu", 1);
  engine::PlayerPrefs::SetString(l10n::LocalizationManager::kLanguagePreference, language);
  const std::int64_t today = lumvero::DailyDayOf(kNow);
  if (solvedToday) {
    engine::PlayerPrefs::SetInt(lumvero::DailyStreak::kStreakKey, 3);
    engine::PlayerPrefs::SetString(lumvero::DailyStreak::kLastDayKey, std::to_string(today));
    engine::PlayerPrefs::SetString(
        lumvero::DailyStreak::kSolvedKey,
        std::to_string(today - 2) + "," + std::to_string(today - 1) + "," + std::to_string(today));
  }
  engine::PlayerPrefs::Close();
}

ProgramRun RunDaily(const fs::path& data, const std::string& language, const fs::path& png, const std::string& script) {
  fs::remove(png);
  return RunLumvero(LUMVERO_PROGRAM, data,
                    {"--offline", "--language", language, "--screenshot", png.string(), "--frames",
                     std::to_string(kFrames), "--script", script},
                    {"LUMVERO_NOW=" + std::to_string(kNow)});
}

// The menu as the same scene lays it out in this process: where an object is drawn.
engine::Rect RectOnMenu(const fs::path& data, const std::string& name) {
  engine::WallClock::Set(kNow);
  SceneProbe probe(data);
  EXPECT_TRUE(probe.Boot("Main Menu", 5));
  const auto rect = probe.CanvasRectOf(name);
  EXPECT_TRUE(rect) << name;
  engine::WallClock::Set(std::nullopt);
  return rect.value_or(engine::Rect{});
}

// The share of a region's pixels that are the badge's red.
double RedShare(const Picture& picture, const engine::Rect& canvas) {
  const PixelRect box = CanvasToPicture(canvas, picture.width, picture.height).Inset(0.2f);
  int red = 0, all = 0;
  for (int y = box.y; y < box.y + box.height; ++y)
    for (int x = box.x; x < box.x + box.width; ++x) {
      const Uint32 p = picture.At(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      red += r > 180 && g < 90 && b < 80;
      ++all;
    }
  return all ? static_cast<double>(red) / all : 0;
}

std::string Today() {
  const lumvero::CardSet pool = lumvero::LoadDailyPool(fs::path(LUMVERO_SOURCE_DIR) / "assets" / "daily");
  const lumvero::GameCard* card = lumvero::PickDailyRiddle(pool, lumvero::DailyDayOf(kNow));
  return card ? lumvero::ToUtf8(card->text.answer) : "";
}

class DailyLook : public ::testing::TestWithParam<const char*> {};

TEST_P(DailyLook, TheBadgeShowsWhileTodaysRiddleIsUnsolved) {
  const std::string language = GetParam();
  TempFolder folder;
  // Where the badge is drawn, from the menu with today's riddle unsolved.
  Store(folder / "layout", language, false);
  const engine::Rect badge = RectOnMenu(folder / "layout", "Canvas/Daily/DailyButton/DailyBadge");
  for (bool solved : {false, true}) {
    SCOPED_TRACE(solved);
    const fs::path data = folder / (solved ? "solved" : "unsolved");
    Store(data, language, solved);
    const std::string suffix = language + (solved ? "Solved" : "");
    const fs::path png = ShotsFolder() / ("DailyMenu" + suffix + ".png");
    const fs::path calendar = ShotsFolder() / ("DailyCalendarOf" + suffix + ".png");
    ProgramRun run = RunDaily(data, language, calendar, "wait 5; shot " + png.string() + "; tap DailyButton; wait 30");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Picture picture = Picture::Load(png);
    ASSERT_FALSE(picture.empty());
    if (solved)
      EXPECT_LT(RedShare(picture, badge), 0.1);
    else
      EXPECT_GT(RedShare(picture, badge), 0.5);
  }
}

TEST_P(DailyLook, TheCalendarAndTodaysRiddleWithTheHintBar) {
  const std::string language = GetParam();
  TempFolder folder;
  const fs::path data = folder / "data";
  Store(data, language, false);
  const fs::path calendar = ShotsFolder() / ("DailyCalendar" + language + ".png");
  const fs::path riddle = ShotsFolder() / ("DailyRiddle" + language + ".png");
  const fs::path hints = ShotsFolder() / ("DailyHintBar" + language + ".png");
  const fs::path won = ShotsFolder() / ("DailyWon" + language + ".png");
  const std::string answer = Today();
  ASSERT_FALSE(answer.empty());
  ProgramRun run = RunDaily(data, language, won,
                            "tap DailyButton; wait 30; shot " + calendar.string() + "; tap DailyPlay; wait 90; shot " +
                                riddle.string() + "; tap RemoveLettersButton; wait 10; shot " + hints.string() +
                                "; type " + answer + "; wait 90");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (const fs::path& png : {calendar, riddle, hints, won}) {
    Picture picture = Picture::Load(png);
    ASSERT_FALSE(picture.empty()) << png;
    EXPECT_LT(picture.LargestColourShare(), 0.9) << png;
  }
  // Solved offline: today's coins (30, a streak of one) less the hint's 60, once, and the day marked.
  engine::Application::SetDataFolder(data.string());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentMoney"), 500 - 60 + 30) << run.output;
  EXPECT_TRUE(lumvero::DailyStreak::IsSolved(lumvero::DailyDayOf(kNow)));
  EXPECT_EQ(engine::PlayerPrefs::GetInt(lumvero::DailyStreak::kStreakKey), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelFinished"), 3);  // the levels' progress is untouched
  engine::PlayerPrefs::Close();
}

INSTANTIATE_TEST_SUITE_P(Languages, DailyLook,
                         ::testing::Values("Persian", "Fazari", "Azerbaijani", "Turkish", "English"));

}  // namespace
