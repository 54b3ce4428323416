#pragma once
// The build list: "Main Menu" (0), "Choose Mission" (1) and "Game Scene" (2).
#include <vector>

#include "scenes/game_scene.h"
#include "sdk/engine/core/scene.h"

namespace lumvero::scenes {

inline constexpr const char* kMainMenuName = "Main Menu";
inline constexpr const char* kChooseMissionName = "Choose Mission";
inline constexpr int kGameSceneIndex = 2;

// content must outlive every load of these scenes.
std::vector<engine::SceneEntry> BuildList(const GameContent& content);

}  // namespace lumvero::scenes
