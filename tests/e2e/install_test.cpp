// `cmake --install` of this build into a prefix of the test's own: the program, its assets, the
// desktop entry and its icon land where they belong, and the installed program plays from the
// assets installed with it.
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "tests/e2e/lumvero_program.h"

namespace {

using namespace e2e;

// The "Key=value" lines of a desktop entry's [Desktop Entry] group.
std::map<std::string, std::string> DesktopEntry(const fs::path& file) {
  std::map<std::string, std::string> keys;
  std::ifstream in(file);
  std::string line, group;
  while (std::getline(in, line)) {
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      group = line;
      continue;
    }
    std::size_t eq = line.find('=');
    if (group == "[Desktop Entry]" && eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return keys;
}

// The regular files below a folder, as paths relative to it.
std::vector<fs::path> FilesBelow(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder));
  return files;
}

class InstallTest : public ::testing::Test {
 protected:
  // One installation for the suite.
  static void SetUpTestSuite() {
    prefix_ = std::make_unique<TempFolder>();
    install_ = RunProgram(LUMVERO_CMAKE_COMMAND, {"--install", LUMVERO_BUILD_DIR, "--prefix", prefix_->path().string()});
  }
  static void TearDownTestSuite() { prefix_.reset(); }
  void SetUp() override { ASSERT_EQ(install_.exitCode, 0) << install_.output; }

  static fs::path Prefix() { return prefix_->path(); }
  static fs::path InstalledAssets() { return Prefix() / "share/lumvero/assets"; }
  static fs::path SourceAssets() { return fs::path(LUMVERO_SOURCE_DIR) / "assets"; }

 private:
  static std::unique_ptr<TempFolder> prefix_;
  static ProgramRun install_;
};

std::unique_ptr<TempFolder> InstallTest::prefix_;
ProgramRun InstallTest::install_;

TEST_F(InstallTest, PutsEveryAssetInPlace) {
  const fs::perms program = fs::status(Prefix() / "bin/lumvero").permissions();
  EXPECT_NE(program & fs::perms::owner_exec, fs::perms::none) << "no runnable bin/lumvero";

  // Cards, term tables and art from the tree; what the build makes from its sources.
  struct Source {
    fs::path from;
    fs::path to;
    const char* extension;  // empty: every file
  };
  const Source sources[] = {
      {SourceAssets() / "cards", InstalledAssets() / "cards", ".json"},
      {SourceAssets() / "l10n", InstalledAssets() / "l10n", ""},
      {SourceAssets() / "art", InstalledAssets() / "art", ""},
      {fs::path(LUMVERO_BUILD_DIR) / "assets", InstalledAssets(), ""},
  };
  std::size_t cards = 0;
  for (const Source& source : sources)
    for (const fs::path& file : FilesBelow(source.from)) {
      if (*source.extension && file.extension() != source.extension) continue;
      cards += source.to.filename() == "cards";
      ASSERT_TRUE(fs::exists(source.to / file)) << (source.to / file) << " is missing";
      EXPECT_EQ(fs::file_size(source.to / file), fs::file_size(source.from / file)) << file;
    }
  EXPECT_GT(cards, 0u);
  // The authoring table and the sound sources stay in the tree.
  EXPECT_FALSE(fs::exists(InstalledAssets() / "cards/cards.tsv"));
  for (const fs::path& file : FilesBelow(InstalledAssets()))
    EXPECT_NE(file.extension(), ".sox") << file;
}

TEST_F(InstallTest, TheDesktopEntryStartsTheInstalledProgramWithItsIcon) {
  const fs::path file = Prefix() / "share/applications/lumvero.desktop";
  ASSERT_TRUE(fs::exists(file));
  std::map<std::string, std::string> entry = DesktopEntry(file);
  EXPECT_EQ(entry["Type"], "Application");
  EXPECT_EQ(entry["Name"], "Lumvero");
  EXPECT_EQ(entry["Terminal"], "false");
  EXPECT_NE(entry["Categories"].find("Game;"), std::string::npos);
  // Exec names the program as it is found on the PATH of <prefix>/bin.
  std::string exec = entry["Exec"].substr(0, entry["Exec"].find(' '));
  ASSERT_FALSE(exec.empty());
  EXPECT_TRUE(fs::exists(Prefix() / "bin" / exec)) << exec;
  // Icon is a theme name with a scalable picture.
  const fs::path icon = Prefix() / "share/icons/hicolor/scalable/apps" / (entry["Icon"] + ".svg");
  ASSERT_TRUE(fs::exists(icon)) << icon;
  SDL_Surface* picture = IMG_Load(icon.string().c_str());
  ASSERT_NE(picture, nullptr) << IMG_GetError();
  EXPECT_GT(picture->w, 0);
  EXPECT_EQ(picture->w, picture->h);
  SDL_FreeSurface(picture);
}

TEST_F(InstallTest, TheInstalledProgramPlaysFromItsOwnAssets) {
  TempFolder folder;
  const fs::path installedShot = folder / "installed.png", builtShot = folder / "built.png";
  // Started as a desktop starts it: no assets named anywhere.
  ProgramRun installed = RunProgram((Prefix() / "bin/lumvero").string(),
                             {"--data", (folder / "installed").string(), "--offline", "--screenshot",
                              installedShot.string(), "--frames", "10"},
                             {"-LUMVERO_ASSETS", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
  ASSERT_EQ(installed.exitCode, 0) << installed.output;
  EXPECT_TRUE(installed.Says("Assets from " + InstalledAssets().lexically_normal().string() + "\n"))
      << installed.output;

  // The same menu as the built program draws from the tree's assets.
  ProgramRun built = RunProgram(LUMVERO_PROGRAM,
                         {"--data", (folder / "built").string(), "--assets", SourceAssets().string(), "--offline",
                          "--screenshot", builtShot.string(), "--frames", "10"},
                         {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
  ASSERT_EQ(built.exitCode, 0) << built.output;
  Picture a = Picture::Load(installedShot), b = Picture::Load(builtShot);
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  EXPECT_GT(a.DistinctColours(), 64u);
  int differing = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) differing += a.At(x, y) != b.At(x, y);
  EXPECT_EQ(differing, 0) << "the installed program draws its menu differently";
}

}  // namespace
