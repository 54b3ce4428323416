// The program started on an assets folder it cannot play: a clear message on standard error
// naming the folder and what it lacks, exit status 1, and no window.
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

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
    {"ABrokenCard",
     [](const fs::path& f) {
       fs::create_directories(f);
       for (const char* part : {"cards", "art", "l10n"}) CopyPart(f, part);
       std::ofstream(f / "cards" / "level_0005.json", std::ios::trunc) << R"({"kind": "GameCard", "level": 5, )";
     },
     {"/cards/level_0005.json: not valid JSON"}},
    {"ACardThatCannotBeRead",
     [](const fs::path& f) {
       fs::create_directories(f);
       for (const char* part : {"cards", "art", "l10n"}) CopyPart(f, part);
       fs::remove(f / "cards" / "level_0005.json");
       fs::create_directory(f / "cards" / "level_0005.json");
     },
     {"/cards/level_0005.json: cannot be read"}},
};

void PrintTo(const WrongFolder& folder, std::ostream* out) { *out << folder.name; }

class AssetsCheckTest : public ::testing::TestWithParam<WrongFolder> {
 protected:
  e2e::TempFolder folder;
};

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

}  // namespace
