#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/layers/include_rules.h"

namespace layers_testing {
namespace {

// Splits the LUMVERO_LAYERS text at white space and keeps its order, bottom layer first, so a
// folder name with a space in it would come out as two layers.
std::vector<std::string> BuildLayers() {
  std::istringstream in(LUMVERO_LAYERS);
  std::vector<std::string> out;
  for (std::string layer; in >> layer;) out.push_back(layer);
  return out;
}

// A tree of one including file (with the included file present when it is in the tree).
SourceTree OneInclude(const std::string& file, const std::string& target) {
  SourceTree tree;
  tree.layers = {"sdk/engine/core", "sdk/engine", "sdk/rtl", "game/content", "game/play", "scenes", "app"};
  tree.files = {file};
  if (target.front() != '<') tree.files.push_back(target);
  tree.includes = {{file, 3, target}};
  return tree;
}

struct RuleCase {
  const char* name;
  const char* file;
  const char* target;
  const char* why;  // empty: allowed
  // GoogleTest finds this by argument lookup and prints the case name when a test fails.
  friend void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }
};

class IncludeRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(IncludeRule, IsJudgedAsTheFolderOrderSays) {
  const RuleCase& c = GetParam();
  const std::vector<std::string> problems = Problems(OneInclude(c.file, c.target));
  if (std::string(c.why).empty()) {
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  } else {
    // Exactly one problem is allowed, so a case must break one rule and be reported once; stopping
    // here also protects problems[0]. SdlBelowApp, for instance, expects "scenes/a.cpp:3: includes
    // <SDL_mixer.h>: only app/ includes SDL".
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
    EXPECT_EQ(problems[0], std::string(c.file) + ":3: includes " + c.target + ": " + c.why);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncludeRule,
    ::testing::Values(
        RuleCase{"SameFolder", "game/play/a.cpp", "game/play/b.h", ""},
        RuleCase{"FolderBelow", "game/play/a.cpp", "game/content/card.h", ""},
        RuleCase{"SdkFromApp", "app/main.cpp", "sdk/engine/core/engine.h", ""},
        RuleCase{"FolderAbove", "game/content/a.cpp", "game/play/level.h",
                 "game/content is below game/play in the folder order"},
        RuleCase{"SdkReachingTheGame", "sdk/engine/a.cpp", "game/content/card.h",
                 "sdk/engine is below game/content in the folder order"},
        RuleCase{"EngineOnItsCore", "sdk/engine/web.cpp", "sdk/engine/core/routine.h", ""},
        RuleCase{"CoreWithin", "sdk/engine/core/engine.cpp", "sdk/engine/core/scene.h", ""},
        RuleCase{"CoreReachingTheEngine", "sdk/engine/core/engine.cpp", "sdk/engine/web.h",
                 "sdk/engine/core is below sdk/engine in the folder order"},
        RuleCase{"SdkSideways", "sdk/engine/a.cpp", "sdk/rtl/rtl.h", "sdk/engine is below sdk/rtl in the folder order"},
        RuleCase{"ScenesFromApp", "scenes/a.cpp", "app/window.h", "scenes is below app in the folder order"},
        RuleCase{"GameIncludesServer", "game/play/a.cpp", "server/core/service.h", "game/ includes nothing of server/"},
        RuleCase{"ServerIncludesTheEngine", "server/core/a.cpp", "sdk/engine/json.h",
                 "server/ shares no code with the game"},
        RuleCase{"ServerWithin", "server/http/a.cpp", "server/core/service.h", ""},
        RuleCase{"ToolsUseTheGame", "tools/cards/a.cpp", "game/content/card.h", ""},
        RuleCase{"ToolsUseScenes", "tools/a.cpp", "scenes/menu.h", "tools/ includes only sdk/, game/ and tools/"},
        RuleCase{"GameIncludesTools", "game/content/a.cpp", "tools/cards/table.h", "game/ includes nothing of tools/"},
        RuleCase{"SourceIncludesTests", "app/a.cpp", "tests/support/scene_fixture.h",
                 "sources include nothing of tests/"},
        RuleCase{"SdlInApp", "app/window.cpp", "<SDL.h>", ""},
        RuleCase{"SdlBelowApp", "scenes/a.cpp", "<SDL_mixer.h>", "only app/ includes SDL"},
        RuleCase{"GameOpensFiles", "game/content/a.cpp", "<fstream>", "game/ reads files and sockets through the engine"},
        RuleCase{"GameOpensSockets", "game/play/a.cpp", "<sys/socket.h>",
                 "game/ reads files and sockets through the engine"},
        RuleCase{"EngineOpensFiles", "sdk/engine/a.cpp", "<fstream>", ""},
        RuleCase{"EmscriptenInABrowserBackEnd", "sdk/engine/browser/a.cpp", "<emscripten/fetch.h>", ""},
        RuleCase{"EmscriptenInTheBrowsersMain", "app/browser/main.cpp", "<emscripten/emscripten.h>", ""},
        RuleCase{"EmscriptenInTheGame", "game/play/a.cpp", "<emscripten/emscripten.h>",
                 "only browser/ back ends include emscripten"},
        RuleCase{"EmscriptenBesideTheBackEnds", "sdk/engine/web.cpp", "<emscripten/fetch.h>",
                 "only browser/ back ends include emscripten"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IncludeRules, AFileOutsideEveryLayerIsNamed) {
  SourceTree tree = OneInclude("game/lost/a.cpp", "sdk/engine/core/engine.h");
  const std::vector<std::string> problems = Problems(tree);
  ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
  EXPECT_EQ(problems[0], "game/lost/a.cpp: in no folder of the build's layer list (LUMVERO_FOLDERS)");
}

TEST(IncludeRules, AnIncludeBesideTheFileIsJudgedWhereItIs) {
  SourceTree tree;
  tree.layers = {"game/content", "game/play"};
  // Both folders hold a b.h. The plain "b.h" must mean the one beside a.cpp; taken for
  // game/play/b.h it would be an include of a higher layer, which is what "../play/b.h" then
  // shows.
  tree.files = {"game/content/a.cpp", "game/content/b.h", "game/play/b.h"};
  tree.includes = {{"game/content/a.cpp", 1, "b.h"}};
  EXPECT_TRUE(Problems(tree).empty());
  tree.includes = {{"game/content/a.cpp", 1, "../play/b.h"}};
  EXPECT_EQ(Problems(tree).size(), 1u);
}

TEST(IncludeRules, TheSourceTreeKeepsThem) {
  const std::vector<std::string> layers = BuildLayers();
  ASSERT_GE(layers.size(), 3u);
  EXPECT_EQ(layers.front(), "sdk/engine/core");
  EXPECT_EQ(layers.back(), "app");
  const SourceTree tree = ReadTree(LUMVERO_SOURCE_ROOT, layers);
  // The walk saw the tree: sources in every layer, and their includes.
  for (const std::string& layer : layers)
    EXPECT_TRUE(std::any_of(tree.files.begin(), tree.files.end(),
                            [&](const std::string& f) { return f.rfind(layer + "/", 0) == 0; }))
        << "no source in " << layer;
  EXPECT_GT(tree.includes.size(), tree.files.size());
  const std::vector<std::string> problems = Problems(tree);
  EXPECT_TRUE(problems.empty()) << problems.size() << " broken include rules:\n"
                                << ::testing::PrintToString(problems);
}

}  // namespace
}  // namespace layers_testing
