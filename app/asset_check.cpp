/*
 * Checks an assets folder from the outside in and collects a line for each problem. A folder that
 * is missing, is no folder or is empty ends the check at once; otherwise art, term table and cards
 * are all looked at. The check also sets the engine's assets folder, and the content it loads is
 * kept for the process, so it must run before other code loads that content.
 */
#include "app/asset_check.h"

#include <filesystem>

#include "app/build_list.h"
#include "sdk/engine/application.h"
#include "sdk/l10n/localization_manager.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Searches at any depth and stops at the first match. An error while walking counts as nothing
// found, and case matters: ".SVG" does not match ".svg".
bool HoldsFileWithExtension(const fs::path& folder, const std::string& extension) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->path().extension() == extension && it->is_regular_file(ec)) return true;
  return false;
}

}  // namespace

std::vector<std::string> AssetFolderProblems(const std::string& folder) {
  std::error_code ec;
  const fs::path root(folder);
  if (!fs::exists(root, ec)) return {folder + ": no such folder"};
  if (!fs::is_directory(root, ec)) return {folder + ": not a folder"};
  if (fs::directory_iterator(root, ec) == fs::directory_iterator()) return {folder + ": the folder is empty"};

  std::vector<std::string> problems;
  const fs::path art = root / "art";
  if (!fs::is_directory(art, ec))
    problems.push_back(art.string() + ": no art folder");
  else if (!HoldsFileWithExtension(art, ".svg"))
    problems.push_back(art.string() + ": holds no art (*.svg)");

  const fs::path terms = root / l10n::LocalizationManager::kTableAsset;
  if (!fs::is_regular_file(terms, ec)) problems.push_back(terms.string() + ": no term table");
  // The cards are read where the game reads them, so the check and the game see one card set.
  engine::Application::SetAssetsFolder(folder);
  for (const std::string& problem : GameContentProblems()) problems.push_back(problem);
  return problems;
}

}  // namespace app
