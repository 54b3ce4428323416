// The game's screens as the program draws them: the main menu, the level map and the play scene
// each give a picture that is not blank, and the objects of the scene show in it where the
// scene's layout puts them. The layout comes from the same scenes run in this process.
#include <cctype>
#include <string>
#include <vector>

#include "tests/e2e/lumvero_program.h"

namespace {

using namespace e2e;

constexpr int kFrames = 30;

// How an object shows in the picture.
enum class Mark {
  Ink,   // text or line art: part of its box is clearly of another colour than the box's main one
  Fill,  // a drawn area: the middle of its box differs in colour from a band just outside it
};

struct Element {
  std::string path;  // a unique name, or a path from a root
  Mark mark;
};

struct SceneLook {
  const char* scene;
  std::vector<Element> elements;
  // Every shown child of these objects shows too (keys, slots, level buttons); at least one does.
  std::vector<Element> rows;
  // Objects that must not show (covered by what is in front of them).
  std::vector<std::string> hidden = {};
};

constexpr double kLeastInk = 0.01;
constexpr double kLeastFillContrast = 30;  // of 765, between the mean colours

std::string Describe(const std::string& scene, const std::string& path, const PixelRect& r) {
  return scene + " " + path + " at " + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
         std::to_string(r.width) + "x" + std::to_string(r.height);
}

void ExpectShows(const Picture& picture, const engine::Rect& canvasRect, Mark mark, const std::string& what) {
  PixelRect box = CanvasToPicture(canvasRect, picture.width, picture.height);
  if (mark == Mark::Ink) {
    RegionLook look = picture.Look(box.Inset(0.05f));
    EXPECT_GE(look.inkFraction, kLeastInk) << what << ": nothing drawn in its box";
  } else {
    RegionLook inside = picture.Look(box.Inset(0.2f));
    RegionLook around = picture.Look(box.Grown(24), box.Grown(4));
    EXPECT_GE(inside.MeanDistance(around), kLeastFillContrast) << what << ": looks like its surroundings";
  }
}

void PrintTo(const SceneLook& c, std::ostream* os) { *os << c.scene; }

class ScenesLookTest : public ::testing::TestWithParam<SceneLook> {};

TEST_P(ScenesLookTest, ThePictureShowsTheSceneLaidOut) {
  const SceneLook& c = GetParam();
  TempFolder folder;
  fs::create_directories(folder / "data");
  const fs::path png = folder / "scene.png";
  ProgramRun run = RunLumvero(LUMVERO_PROGRAM, folder / "data",
                              {"--offline", "--scene", c.scene, "--screenshot", png.string(), "--frames",
                               std::to_string(kFrames)});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  Picture picture = Picture::Load(png);
  ASSERT_FALSE(picture.empty()) << run.output;
  ASSERT_EQ(picture.width, static_cast<int>(engine::kCanvasWidth));
  ASSERT_EQ(picture.height, static_cast<int>(engine::kCanvasHeight));
  EXPECT_LT(picture.LargestColourShare(), 0.9) << "mostly one colour";
  EXPECT_GT(picture.DistinctColours(), 64u);

  SceneProbe probe(folder / "probe");
  ASSERT_TRUE(probe.Boot(c.scene, kFrames));
  for (const Element& e : c.elements) {
    std::optional<engine::Rect> rect = probe.CanvasRectOf(e.path);
    ASSERT_TRUE(rect) << c.scene << ": " << e.path << " does not show, or its name is not unique";
    ExpectShows(picture, *rect, e.mark, Describe(c.scene, e.path, CanvasToPicture(*rect, picture.width, picture.height)));
  }
  for (const Element& row : c.rows) {
    std::vector<std::string> shown = probe.ShownChildren(row.path);
    ASSERT_FALSE(shown.empty()) << c.scene << ": nothing shows below " << row.path;
    for (const std::string& child : shown) {
      engine::Rect rect = *probe.CanvasRectOf(child);
      ExpectShows(picture, rect, row.mark, Describe(c.scene, child, CanvasToPicture(rect, picture.width, picture.height)));
    }
  }
  for (const std::string& path : c.hidden)
    EXPECT_FALSE(probe.CanvasRectOf(path)) << c.scene << ": " << path << " shows";
}

// A new player: the menu comes with the first-run tour over it (the play button in its spotlight,
// the first-run hint under the tour until it ends).
INSTANTIATE_TEST_SUITE_P(
    Scenes, ScenesLookTest,
    ::testing::Values(SceneLook{"Main Menu",
                                {{"Canvas/PlayButton", Mark::Fill},
                                 {"Canvas/Title", Mark::Ink},
                                 {"Canvas/Wallet", Mark::Ink},
                                 {"Canvas/SettingsButton", Mark::Ink},
                                 {"HelpBox", Mark::Fill},
                                 {"TutorialNext", Mark::Fill}},
                                {},
                                {"FirstRunHint"}},  // the tour says it, and its next button stands there
                      SceneLook{
                          "Choose Mission",
                          {{"Level_1", Mark::Ink}, {"Canvas/HomeButton", Mark::Fill}, {"Canvas/Wallet", Mark::Ink}},
                          {{"Canvas/Pages/#0", Mark::Ink}}},
                      SceneLook{"Game Scene",
                                {{"QuestionPage", Mark::Fill},
                                 {"Question", Mark::Ink},
                                 {"Canvas/TopBar/LevelNumber", Mark::Ink},
                                 {"Canvas/TopBar/Wallet", Mark::Ink},
                                 {"Canvas/PlayArea/HintButton", Mark::Fill}},
                                {{"Canvas/PlayArea/Keypad", Mark::Ink}, {"Canvas/PlayArea/AnswerPad", Mark::Ink}}}),
    [](const ::testing::TestParamInfo<SceneLook>& info) {
      std::string name;
      for (char ch : std::string(info.param.scene))
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
      return name;
    });

}  // namespace
