#pragma once
// "Main Menu" (build index 0), built in code: the season decorations with their icon banner
// views, the play button, wallet and sound switches, the first-run tutorial over the menu's
// controls, the exit dialog with its banner view, the back key, the fader and the advertising
// component.
#include "scenes/game_scene.h"
#include "sdk/engine/core/scene.h"

namespace lumvero::scenes {

inline constexpr int kMenuSeasons = 4;  // menu decorations, one per season of 100 levels
inline constexpr const char* kMenuTutorialGroup = "MainMenu";

void BuildMainMenu(engine::Scene& scene, const GameContent& content);

}  // namespace lumvero::scenes
