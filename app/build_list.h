#pragma once
// The scenes the front end boots: the game's build list, with the content pack it plays.
#include <string>
#include <vector>

#include "sdk/engine/core/scene.h"

namespace app {

// Reads the content pack from the assets folder the first time; it lives until the process ends.
std::vector<engine::SceneEntry> GameBuildList();
// The season music bundles' address (--bundles); empty: the game service host's. Set it before
// the first GameBuildList.
void SetBundleHost(std::string url);
std::string BundleHost();
// The problems of the content pack GameBuildList plays (reading it the first time): one line per
// problem, naming its file; empty when the set is whole. For a set with an index these are the
// index's at start, and those of the card files read since.
std::vector<std::string> GameContentProblems();

}  // namespace app
