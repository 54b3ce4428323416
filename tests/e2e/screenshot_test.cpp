// Runs the built lumvero program as a player would start it, offscreen, and reads what it wrote.
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/lumvero_program.h"

namespace {

using e2e::ProgramRun;
namespace fs = std::filesystem;

class ScreenshotTest : public ::testing::Test {
 protected:
  // The picture files go into the folder itself, beside "data", so what the program stores and
  // what it is asked to write stay apart.
  void SetUp() override { fs::create_directories(folder / "data"); }

  // The program with a fresh data folder and no sound device or display needed.
  ProgramRun Lumvero(const std::vector<std::string>& args) {
    return e2e::RunLumvero(LUMVERO_PROGRAM, folder / "data", args);
  }

  struct Image {
    int width = 0, height = 0;
    std::set<Uint32> colours;
  };
  // A file that does not load gives a 0 x 0 image with no colours, so the caller's size and colour
  // checks fail and nothing is dereferenced. Looking at one pixel in four both ways is enough for
  // a colour count: a 1080 x 1920 picture gives 270 x 480 samples.
  static Image Read(const fs::path& png) {
    Image image;
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    if (!loaded) return image;
    // The conversion fixes four bytes a pixel whatever form the PNG has, which the Uint32 reads
    // below rely on. The pitch is in bytes and may include padding, so pitch / 4, not the width,
    // is the step from row to row.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    image.width = s->w;
    image.height = s->h;
    for (int y = 0; y < s->h; y += 4)
      for (int x = 0; x < s->w; x += 4) image.colours.insert(static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x]);
    SDL_FreeSurface(s);
    return image;
  }

  e2e::TempFolder folder;
};

TEST_F(ScreenshotTest, WritesTheCanvasAsAPictureOfManyColours) {
  fs::path png = folder / "first.png";
  ProgramRun run = Lumvero({"--offline", "--screenshot", png.string(), "--frames", "10"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(fs::exists(png)) << run.output;
  Image image = Read(png);
  EXPECT_EQ(image.width, 1080);
  EXPECT_EQ(image.height, 1920);
  EXPECT_GT(image.colours.size(), 8u) << "a blank or single-colour picture";
}

TEST_F(ScreenshotTest, AWindowOfAnotherShapeIsLetterboxed) {
  fs::path png = folder / "wide.png";
  ProgramRun run = Lumvero({"--screenshot", png.string(), "--frames", "2", "--size", "960x540"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  SDL_Surface* loaded = IMG_Load(png.string().c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  EXPECT_EQ(s->w, 960);
  EXPECT_EQ(s->h, 540);
  // The mask drops the alpha byte, so black compares equal to 0 whether the picture is opaque or
  // not.
  auto pixel = [&](int x, int y) { return static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFFu; };
  // The canvas is 304 pixels wide in the middle; the bars beside it are black.
  for (int y : {0, 270, 539}) {
    // 540 / 1920 scales the 1080 wide canvas to 303.75 pixels, which leaves bars of about 328 on
    // either side. Columns 10 and 950 lie well inside them.
    EXPECT_EQ(pixel(10, y), 0u);
    EXPECT_EQ(pixel(950, y), 0u);
  }
  std::set<Uint32> inside;
  // Columns 330 to 624 stay within the canvas, which spans about 328 to 632, so no black from the
  // bars adds to the count.
  for (int y = 0; y < 540; y += 6)
    for (int x = 330; x < 630; x += 6) inside.insert(pixel(x, y));
  EXPECT_GT(inside.size(), 4u);
  SDL_FreeSurface(s);
}

TEST_F(ScreenshotTest, AScriptRunsAndTakesShotsOnTheWay) {
  fs::path early = folder / "early.png", late = folder / "late.png";
  ProgramRun run = Lumvero({"--screenshot", late.string(), "--frames", "1", "--script",
                     "shot " + early.string() + "; key Escape; wait 5; tap 540 960; type abc; key Backspace"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(fs::exists(early));
  EXPECT_TRUE(fs::exists(late));
}

TEST_F(ScreenshotTest, RefusesABadLine) {
  // The exit code is 2 where the options or the script cannot be understood, and 1 where the line
  // is well formed but names a scene that does not exist.
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* says;
  };
  const Case cases[] = {
      {{"--bogus"}, 2, "unknown option --bogus"},
      {{"--frames", "3"}, 2, "--frames works only with --screenshot"},
      {{"--screenshot", (fs::temp_directory_path() / "never.png").string(), "--script", "fly away"}, 2,
       "unknown command 'fly'"},
      {{"--screenshot", (fs::temp_directory_path() / "never.png").string(), "--scene", "Nowhere"}, 1, "no scene Nowhere"},
  };
  for (const Case& c : cases) {
    ProgramRun run = Lumvero(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

TEST_F(ScreenshotTest, HelpDescribesTheOptions) {
  ProgramRun run = Lumvero({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find("Usage: lumvero"), std::string::npos);
  EXPECT_NE(run.output.find("--screenshot FILE"), std::string::npos);
}

}  // namespace
