#include "scenes/build_list.h"

#include <string>

#include "scenes/layout.h"
#include "sdk/engine/log.h"

namespace lumvero::scenes {

namespace {

void BuildStandIn(const std::string& name) {
  engine::Debug::Log(name + " is a stand-in: it only leads to the play scene");
  engine::GameObject& canvas = Node("Canvas", nullptr, At(0, 0, engine::kCanvasWidth, engine::kCanvasHeight));
  Label("Title", canvas, At(0, 300, 900, 200), name, 72);
  MakeButton("PlayButton", canvas, At(0, -200, 500, 160), "Play",
             [] { engine::SceneManager::LoadScene(kGameSceneName); });
}

}  // namespace

std::vector<engine::SceneEntry> BuildList(const GameContent& content) {
  const GameContent* source = &content;
  return {
      {kMainMenuName, [](engine::Scene&) { BuildStandIn(kMainMenuName); }},
      {kChooseMissionName, [](engine::Scene&) { BuildStandIn(kChooseMissionName); }},
      {kGameSceneName, [source](engine::Scene& scene) { BuildGameScene(scene, *source); }},
  };
}

}  // namespace lumvero::scenes
