#pragma once
// The scenes the front end boots: the game's build list when it is linked in, else the demo.
#include <string>
#include <vector>

#include "sdk/engine/scene.h"

namespace app {

// Reads the content pack from the assets folder the first time; it lives until the process ends.
std::vector<engine::SceneEntry> GameBuildList();
// The season music bundles' address (--bundles); empty: the game service host's. Set it before
// the first GameBuildList.
void SetBundleHost(std::string url);
std::string BundleHost();
// Whether GameBuildList gives the game's scenes (false: the demo).
bool HasGameScenes();
// The problems of the content pack GameBuildList plays (reading it the first time): one line per
// problem, naming its file; empty when the set is whole.
std::vector<std::string> GameContentProblems();

}  // namespace app
