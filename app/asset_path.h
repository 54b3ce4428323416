#pragma once
// Where a file of the assets lives: in the assets folder, or else among the sounds and narration
// that the build makes (an installed game has both in one folder).
#include <string>

namespace app {

// The assets folder: the one asked for, else $LUMVERO_ASSETS, else the one installed beside the
// program (<prefix>/bin/lumvero uses <prefix>/share/lumvero/assets), else the engine's default
// when it is there, else one next to the program (a build tree).
std::string ResolveAssetsFolder(const std::string& asked);

// assetsFolder/relative when that exists, else the generated assets' copy
// ($LUMVERO_GENERATED_ASSETS, or the build tree's assets/ folder this program was built with);
// "" for a path that would leave the folder (absolute, or with "..").
std::string ResolveAsset(const std::string& assetsFolder, const std::string& relative);
// The whole text of that file, or "" when there is none.
std::string ReadAsset(const std::string& assetsFolder, const std::string& relative);

}  // namespace app
