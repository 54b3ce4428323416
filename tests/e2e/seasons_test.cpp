// The four seasons of 100 levels as the program draws them: for a player in each season, the
// main menu's decoration, the map's hero and background and the play scene's page variant, each
// in a picture kept under the build folder (e2e-shots/Season*.png) to be looked at. Which objects
// show, and which music plays, comes from the same scenes run in this process.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/audio/music_player.h"
#include "tests/e2e/lumvero_program.h"

namespace {

using namespace e2e;

constexpr int kFrames = 40;
constexpr int kSeasons = 4;

// A player due to play `level`, every level before it won.
void StoreProgress(const fs::path& data, int level) {
  fs::create_directories(data);
  engine::Application::SetDataFolder(data.string());
  engine::PlayerPrefs::SetInt("LevelFinished", level - 1);
  engine::PlayerPrefs::SetInt("LevelReached", level);
  engine::PlayerPrefs::SetInt("CurrentMoney", 500);
  engine::PlayerPrefs::SetInt("IsFirstTimeStartGame", 1);
  engine::PlayerPrefs::Close();
}

Picture Shoot(const TempFolder& folder, int level, const std::string& scene, const std::string& name) {
  const fs::path data = folder / ("data-" + name);
  StoreProgress(data, level);
  const fs::path png = ShotsFolder() / (name + ".png");
  fs::remove(png);
  ProgramRun run = RunLumvero(LUMVERO_PROGRAM, data,
                              {"--offline", "--scene", scene, "--screenshot", png.string(), "--frames",
                               std::to_string(kFrames)});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  return Picture::Load(png);
}

// Of the objects stem_0, stem_1, ..., the ones that show.
std::vector<int> Shown(const SceneProbe& probe, const std::string& stem, int count) {
  std::vector<int> shown;
  for (int i = 0; i < count; ++i)
    if (probe.CanvasRectOf(stem + std::to_string(i))) shown.push_back(i);
  return shown;
}

std::string Playing() {
  lumvero::MusicPlayer* player = lumvero::MusicPlayer::GetInstance();
  engine::ClipRef clip = player ? player->GetCurrentClip() : nullptr;
  return clip ? clip->name : "";
}

// The contrast (as the accessibility guidelines reckon it, 1 to 21) between the darkest marks
// of a region and its ground: the 5th and the 60th percentile of the pixels' luminance.
double MarkContrast(const Picture& picture, const PixelRect& r) {
  const auto linear = [](double c) {
    c /= 255;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  std::vector<double> luminance;
  for (int y = r.y; y < r.y + r.height; ++y)
    for (int x = r.x; x < r.x + r.width; ++x) {
      const Uint32 p = picture.At(x, y);
      luminance.push_back(0.2126 * linear((p >> 16) & 0xFF) + 0.7152 * linear((p >> 8) & 0xFF) +
                          0.0722 * linear(p & 0xFF));
    }
  if (luminance.empty()) return 1;
  std::sort(luminance.begin(), luminance.end());
  const double dark = luminance[luminance.size() / 20], ground = luminance[luminance.size() * 3 / 5];
  return (ground + 0.05) / (dark + 0.05);
}

struct SeasonCase {
  int level;           // the level the player is due to play
  int season;          // 0 to 3: the menu decoration, the map's hero and background
  int variant;         // the play scene's question page and decoration
  const char* music;   // the track of every 50 levels
};

void PrintTo(const SeasonCase& c, std::ostream* os) { *os << "level " << c.level; }

class SeasonsTest : public ::testing::TestWithParam<SeasonCase> {};

TEST_P(SeasonsTest, EachSceneShowsTheSeasonOfTheLevel) {
  const SeasonCase& c = GetParam();
  TempFolder folder;
  const std::string name = "Season" + std::to_string(c.season + 1) + "Level" + std::to_string(c.level);
  Picture map;
  for (const char* scene : {"Main Menu", "Choose Mission", "Game Scene"}) {
    std::string file = name + scene;
    file.erase(std::remove(file.begin(), file.end(), ' '), file.end());
    Picture picture = Shoot(folder, c.level, scene, file);
    ASSERT_FALSE(picture.empty()) << scene;
    if (std::string(scene) == "Choose Mission") map = picture;
  }

  {
    StoreProgress(folder / "probe-menu", c.level);
    SceneProbe probe(folder / "probe-menu");
    ASSERT_TRUE(probe.Boot("Main Menu", kFrames));
    EXPECT_EQ(Shown(probe, "MenuSeason_", kSeasons), std::vector<int>{c.season}) << "the menu's decoration";
    EXPECT_EQ(Playing(), c.music);
  }
  {
    StoreProgress(folder / "probe-map", c.level);
    SceneProbe probe(folder / "probe-map");
    ASSERT_TRUE(probe.Boot("Choose Mission", kFrames));
    EXPECT_EQ(Shown(probe, "Character_", kSeasons), std::vector<int>{c.season}) << "the map's hero";
    EXPECT_EQ(Shown(probe, "MapBackground_", kSeasons), std::vector<int>{c.season}) << "the map's background";
    EXPECT_TRUE(probe.CanvasRectOf("Level_" + std::to_string(c.level))) << "the page of the level is open";
    // The next level is locked: its number still reads clearly on its plate, in every season.
    const std::optional<engine::Rect> locked = probe.CanvasRectOf("Level_" + std::to_string(c.level + 1));
    ASSERT_TRUE(locked);
    const PixelRect number = CanvasToPicture(*locked, map.width, map.height).Inset(0.3f);
    EXPECT_GE(MarkContrast(map, number), 3.0) << "the locked level's number on its plate";
    EXPECT_EQ(Playing(), c.music);
  }
  {
    StoreProgress(folder / "probe-play", c.level);
    SceneProbe probe(folder / "probe-play");
    ASSERT_TRUE(probe.Boot("Game Scene", kFrames));
    EXPECT_EQ(Shown(probe, "SeasonUi_", 8), std::vector<int>{c.variant}) << "the play scene's decoration";
    const std::string page = c.variant == 0 ? "QuestionPage" : "QuestionPage " + std::to_string(c.variant);
    EXPECT_TRUE(probe.CanvasRectOf(page)) << page << " shows";
    EXPECT_EQ(Playing(), c.music);
  }
}

// Levels 205 and 305 are sayings (the blank-word page, variant 2), 252 a card in all five
// languages and 399 a riddle (variant 3); the music changes every 50 levels.
INSTANTIATE_TEST_SUITE_P(FourSeasons, SeasonsTest,
                         ::testing::Values(SeasonCase{5, 0, 0, "season_music_1"},
                                           SeasonCase{105, 1, 1, "season_music_3"},
                                           SeasonCase{205, 2, 2, "season_music_5"},
                                           SeasonCase{252, 2, 3, "season_music_6"},
                                           SeasonCase{305, 3, 2, "season_music_7"},
                                           SeasonCase{399, 3, 3, "season_music_8"}));

}  // namespace
