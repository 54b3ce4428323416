// The program started on an assets folder it cannot play: a clear message on standard error
// naming the folder and what it lacks, exit status 1, and no window. A card file of an indexed
// set that is broken does not stop the start: it is found when its level is first opened.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "game/content/card_loader.h"
#include "game/content/utf16.h"
#include "tests/e2e/lumvero_program.h"

namespace {

using e2e::ProgramRun;
namespace fs = std::filesystem;

// The source assets' parts a case copies into its folder.
void CopyPart(const fs::path& to, const std::string& part) {
  fs::copy(fs::path(engine::Application::assetsFolder()) / part, to / part, fs::copy_options::recursive);
}

struct WrongFolder {
  const char* name;
  std::function<void(const fs::path&)> make;  // makes the folder (or not)
  std::vector<std::string> said;              // what the message names, under the folder
};

const WrongFolder kWrongFolders[] = {
    {"Missing", [](const fs::path&) {}, {": no such folder"}},
    {"Empty", [](const fs::path& f) { fs::create_directories(f); }, {": the folder is empty"}},
    {"AFile", [](const fs::path& f) { std::ofstream(f) << "not a folder"; }, {": not a folder"}},
    {"NoCards",
     [](const fs::path& f) {
       fs::create_directories(f);
       CopyPart(f, "art");
       CopyPart(f, "l10n");
     },
     {"/cards: not a card folder"}},
    {"NoArt",
     [](const fs::path& f) {
       fs::create_directories(f);
       CopyPart(f, "cards");
       CopyPart(f, "l10n");
     },
     {"/art: no art folder"}},
    {"NoTerms",
     [](const fs::path& f) {
       fs::create_directories(f);
       CopyPart(f, "cards");
       CopyPart(f, "art");
     },
     {"/l10n/terms.tsv: no term table"}},
    {"ABrokenIndexLine",
     [](const fs::path& f) {
       fs::create_directories(f);
       CopyPart(f, "cards");
       CopyPart(f, "art");
       CopyPart(f, "l10n");
       // Level 5's line loses its kind and size; the card files after it are all there.
       const fs::path index = f / "cards" / "index.tsv";
       std::ifstream in(index);
       std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
       in.close();
       const std::size_t at = text.find("\n5\t");
       text.replace(at + 1, text.find('\n', at + 1) - at - 1, "5\tlevel_0005.json");
       std::ofstream(index, std::ios::trunc) << text;
     },
     {"/cards/index.tsv: line 6: not "}},
};

void PrintTo(const WrongFolder& folder, std::ostream* out) { *out << folder.name; }

// A table test with a folder of its own.
template <typename Case>
class WithFolder : public ::testing::TestWithParam<Case> {
 protected:
  e2e::TempFolder folder;
};

using AssetsCheckTest = WithFolder<WrongFolder>;

// Whether the picture shows the message's dark box across its middle somewhere above the map's
// foot (the message keeps clear of the controls, wherever that puts it): darker than the plain
// map there, or simply dark when there is no plain picture.
bool ShowsTheMessage(const e2e::Picture& shown, const e2e::Picture* plain) {
  const auto brightness = [](const e2e::RegionLook& look) { return look.mean[0] + look.mean[1] + look.mean[2]; };
  for (float y = 230; y < 1700; y += 10) {
    const e2e::PixelRect band = e2e::CanvasToPicture({290, y, 500, 36}, shown.width, shown.height);
    const double dark = brightness(shown.Look(band));
    if (plain ? dark + 150 < brightness(plain->Look(band)) : dark < 250) return true;
  }
  return false;
}

TEST_P(AssetsCheckTest, IsAClearErrorBeforeAnyWindow) {
  const fs::path assets = folder / "assets";
  GetParam().make(assets);
  const fs::path png = folder / "shot.png";
  ProgramRun run = e2e::RunProgram(
      LUMVERO_PROGRAM,
      {"--data", (folder / "data").string(), "--assets", assets.string(), "--offline", "--screenshot", png.string()},
      {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_TRUE(run.Says("lumvero: the assets folder " + assets.string() + " cannot be played:")) << run.output;
  for (const std::string& said : GetParam().said)
    EXPECT_TRUE(run.Says("  " + assets.string() + said)) << run.output;
  EXPECT_FALSE(fs::exists(png)) << "nothing was drawn";
  EXPECT_FALSE(run.Says("Assets from")) << "no window was made: " << run.output;
}

INSTANTIATE_TEST_SUITE_P(Folders, AssetsCheckTest, ::testing::ValuesIn(kWrongFolders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AssetsCheck, TheGamesOwnFolderPlays) {
  e2e::TempFolder folder;
  const fs::path png = folder / "shot.png";
  ProgramRun run = e2e::RunLumvero(LUMVERO_PROGRAM, folder / "data", {"--offline", "--screenshot", png.string()});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(run.Says("cannot be played")) << run.output;
  EXPECT_TRUE(fs::exists(png));
}

// A copy of the game's assets with the card of level 1, the level a new player can open, broken.
struct BrokenCard {
  const char* name;
  std::function<void(const fs::path&)> breakCard;  // given the card file
  const char* said;                                // the problem line's end, after the file
  const char* language;
};

const BrokenCard kBrokenCards[] = {
    {"ABrokenCard",
     [](const fs::path& card) { std::ofstream(card, std::ios::trunc) << R"({"kind": "GameCard", "level": 1, )"; },
     ": not valid JSON", "Persian"},
    {"ACardThatCannotBeRead",
     [](const fs::path& card) {
       fs::remove(card);
       fs::create_directory(card);
     },
     ": cannot be read", "English"},
    {"ACardOfAnotherLevel",
     [](const fs::path& card) {
       std::ifstream in(card);
       std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
       text.replace(text.find("\"level\": 1,"), 11, "\"level\": 7,");
       std::ofstream(card, std::ios::trunc) << text;
     },
     ": level 7 stands at position 0 of the set, where level 1 belongs", "Azerbaijani"},
};

void PrintTo(const BrokenCard& card, std::ostream* out) { *out << card.name; }

using BrokenCardTest = WithFolder<BrokenCard>;

TEST_P(BrokenCardTest, StartsAndKeepsThePlayerOnTheMapWithAMessageWhenItsLevelIsOpened) {
  const fs::path assets = folder / "assets";
  fs::copy(engine::Application::assetsFolder(), assets, fs::copy_options::recursive);
  const fs::path card = assets / "cards" / "level_0001.json";
  GetParam().breakCard(card);
  const std::string line = "Content: " + card.string() + GetParam().said;

  // The game starts on the folder, and nothing reads the card before its level is opened.
  const fs::path menu = folder / "menu.png";
  ProgramRun start = e2e::RunProgram(
      LUMVERO_PROGRAM,
      {"--data", (folder / "data").string(), "--assets", assets.string(), "--offline", "--screenshot", menu.string()},
      {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
  EXPECT_EQ(start.exitCode, 0) << start.output;
  EXPECT_FALSE(start.Says("cannot be played")) << start.output;
  EXPECT_FALSE(start.Says(card.string())) << "the card is not read at start: " << start.output;
  EXPECT_TRUE(fs::exists(menu));

  // Level 1 tapped twice on the map: the card's problem once, then at each tap the card's error
  // and the message; the second tap finds the map's level button again.
  const fs::path before = folder / "before.png", after = folder / (std::string("map_card_error_") + GetParam().name + ".png");
  ProgramRun run = e2e::RunProgram(
      LUMVERO_PROGRAM,
      {"--data", (folder / "data").string(), "--assets", assets.string(), "--offline", "--language",
       GetParam().language, "--scene", "Choose Mission", "--screenshot", after.string(), "--script",
       "wait 30; shot " + before.string() + "; tap Level_1; wait 45; tap Level_1; wait 15"},
      {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Says("error: " + line)) << run.output;
  const auto count = [&](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = run.output.find(text); at != std::string::npos; at = run.output.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(line), 1u) << "the problem is told at the first use: " << run.output;
  EXPECT_EQ(count("error: card level_0001 has error.\n"), 2u) << run.output;
  EXPECT_EQ(count("Toast: "), 2u) << run.output;
  EXPECT_LT(run.output.find(line), run.output.find("card level_0001 has error.")) << run.output;

  // The map with the message over it, where there was none before the tap.
  const e2e::Picture shown = e2e::Picture::Load(after), map = e2e::Picture::Load(before);
  ASSERT_FALSE(shown.empty());
  ASSERT_FALSE(map.empty());
  if (const char* keep = std::getenv("LUMVERO_KEEP_SHOTS"))
    fs::copy_file(after, fs::path(keep) / after.filename(), fs::copy_options::overwrite_existing);
  EXPECT_TRUE(ShowsTheMessage(shown, &map)) << "the message's dark box over the map";
  const e2e::PixelRect level = e2e::CanvasToPicture({735, 400, 190, 90}, shown.width, shown.height);
  EXPECT_LT(shown.Look(level).MeanDistance(map.Look(level)), 10) << "the level button stays as it was";
}

INSTANTIATE_TEST_SUITE_P(Cards, BrokenCardTest, ::testing::ValuesIn(kBrokenCards),
                         [](const auto& info) { return std::string(info.param.name); });

// The winner of level 1 taps the next level, whose card is broken: back to the map, with the
// message, where level 2 stays as it is. The card was read when level 1 was opened.
TEST(BrokenCard, TheNextLevelFromTheWinPageTakesThePlayerToTheMap) {
  e2e::TempFolder folder;
  const fs::path assets = folder / "assets";
  fs::copy(engine::Application::assetsFolder(), assets, fs::copy_options::recursive);
  const lumvero::CardSet cards = lumvero::LoadCardFolder(assets / "cards");
  ASSERT_FALSE(cards.cards.empty());
  std::string typing;
  for (char16_t letter : cards.cards.front()->GetAnswer())
    if (letter != u' ') typing += "; type " + lumvero::ToUtf8(letter) + "; wait 3";
  const fs::path card = assets / "cards" / "level_0002.json";
  std::ofstream(card, std::ios::trunc) << R"({"kind": "GameCard", "level": 2, )";

  const fs::path png = folder / "map_after_win.png";
  ProgramRun run = e2e::RunProgram(
      LUMVERO_PROGRAM,
      {"--data", (folder / "data").string(), "--assets", assets.string(), "--offline", "--scene", "Choose Mission",
       "--screenshot", png.string(), "--script",
       "wait 30; tap Level_1; wait 75" + typing + "; wait 150; tap NextLevelButton; wait 75; tap Level_2; wait 15"},
      {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const std::size_t problem = run.output.find("error: Content: " + card.string() + ": not valid JSON");
  const std::size_t won = run.output.find("win new level");
  const std::size_t refused = run.output.find("error: card level_0002 has error.");
  ASSERT_NE(problem, std::string::npos) << run.output;
  ASSERT_NE(won, std::string::npos) << "level 1 was won: " << run.output;
  ASSERT_NE(refused, std::string::npos) << run.output;
  EXPECT_LT(problem, won) << "read with level 1, before the win";
  EXPECT_LT(won, refused);
  EXPECT_NE(run.output.find("error: card level_0002 has error.", refused + 1), std::string::npos)
      << "the map's level 2 was tapped after the next level was refused: " << run.output;
  const e2e::Picture shown = e2e::Picture::Load(png);
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(ShowsTheMessage(shown, nullptr)) << "the message's dark box over the map";
}

// The program started in the play scene on a level whose card is broken goes to the map.
TEST(BrokenCard, ThePlaySceneAsTheFirstSceneLeavesForTheMap) {
  e2e::TempFolder folder;
  const fs::path assets = folder / "assets";
  fs::copy(engine::Application::assetsFolder(), assets, fs::copy_options::recursive);
  std::ofstream(assets / "cards" / "level_0001.json", std::ios::trunc) << "[]";
  const fs::path png = folder / "shot.png";
  ProgramRun run = e2e::RunProgram(LUMVERO_PROGRAM,
                                   {"--data", (folder / "data").string(), "--assets", assets.string(), "--offline",
                                    "--scene", "Game Scene", "--screenshot", png.string(), "--frames", "60",
                                    "--script", "tap Level_1; wait 15"},
                                   {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Says("error: Content: " + (assets / "cards" / "level_0001.json").string() + ": ")) << run.output;
  const std::size_t first = run.output.find("error: card level_0001 has error.");
  ASSERT_NE(first, std::string::npos) << run.output;
  EXPECT_NE(run.output.find("error: card level_0001 has error.", first + 1), std::string::npos)
      << "the map's level 1 was there to tap: " << run.output;
}

}  // namespace
