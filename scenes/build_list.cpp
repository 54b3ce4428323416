/*
 * Pairs each scene name with its builder. The position in the list is the scene's index, so the
 * game scene must stay third to match kGameSceneIndex.
 */
#include "scenes/build_list.h"

#include "scenes/choose_mission.h"
#include "scenes/main_menu.h"

namespace lumvero::scenes {

std::vector<engine::SceneEntry> BuildList(const GameContent& content) {
  // The builders capture this pointer, not a copy.
  const GameContent* source = &content;
  return {
      {kMainMenuName, [source](engine::Scene& scene) { BuildMainMenu(scene, *source); }},
      {kChooseMissionName, [source](engine::Scene& scene) { BuildChooseMission(scene, *source); }},
      {kGameSceneName, [source](engine::Scene& scene) { BuildGameScene(scene, *source); }},
  };
}

}  // namespace lumvero::scenes
