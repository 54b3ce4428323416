#pragma once
// "Choose Mission" (build index 1), the level map, built in code: the map manager and its season
// changer on one object, the page template with its level button, the layouts, the next and
// previous buttons, the characters and backgrounds with the localised character name, the
// wallet, the back key and the fader.
#include <vector>

#include "game/screens/layout_positions.h"
#include "scenes/game_scene.h"
#include "sdk/engine/core/scene.h"

namespace lumvero::scenes {

inline constexpr int kLevelsPerPage = 10;  // so that ten pages make the seasons' 100 levels
inline constexpr int kMapSeasons = 4;      // characters and backgrounds

// Layouts for this many levels: one per ten pages, each with a position for every level of a page.
std::vector<LayoutPositions> MapLayouts(int levelCount);

void BuildChooseMission(engine::Scene& scene, const GameContent& content);

}  // namespace lumvero::scenes
