#pragma once
// Where a file of the assets lives: in the assets folder, or else among the sounds and narration
// that the build makes (an installed game has both in one folder).
#include <string>

namespace app {

// assetsFolder/relative when that exists, else the generated assets' copy
// ($LUMVERO_GENERATED_ASSETS, or the build tree's assets/ folder this program was built with);
// "" for a path that would leave the folder (absolute, or with "..").
std::string ResolveAsset(const std::string& assetsFolder, const std::string& relative);
// The whole text of that file, or "" when there is none.
std::string ReadAsset(const std::string& assetsFolder, const std::string& relative);

}  // namespace app
