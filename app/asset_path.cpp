#include "app/asset_path.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sdk/engine/application.h"
#include "sdk/engine/asset_files.h"
#include "sdk/engine/data_path.h"

namespace app {

namespace {
std::string GeneratedFolder() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("LUMVERO_GENERATED_ASSETS"); env && *env) return env;
#ifdef LUMVERO_GENERATED_ASSETS
  return LUMVERO_GENERATED_ASSETS;
#else
  return "";
#endif
}
}  // namespace

std::string ResolveAssetsFolder(const std::string& asked) {
  namespace fs = std::filesystem;
  // Returned without a look at the disk, so a mistyped folder is not quietly replaced by another.
  if (!asked.empty()) return asked;
  std::error_code ec;
  fs::path here;
  if (char* base = SDL_GetBasePath()) {
    here = base;
    // SDL hands over ownership of the string; here already holds a copy.
    SDL_free(base);
  }
  const char* environment = std::getenv("LUMVERO_ASSETS");
  // A non-empty LUMVERO_ASSETS skips the installed folder and leaves the choice to the engine's
  // default below.
  if (!here.empty() && !(environment && *environment)) {
#ifdef LUMVERO_ASSETS_FROM_PROGRAM
    fs::path installed = (here / LUMVERO_ASSETS_FROM_PROGRAM).lexically_normal();
#else
    fs::path installed = (here / "../share/lumvero/assets").lexically_normal();
#endif
    if (fs::is_directory(installed, ec)) return installed.string();
  }
  std::string engineDefault = engine::Application::assetsFolder();
  if (!engineDefault.empty() && fs::is_directory(engineDefault, ec)) return engineDefault;
  if (!here.empty()) {
    // From /src/build/app/bin/, the first of these gives /src/assets.
    for (const char* relative : {"../../../assets", "assets", "../assets"}) {
      fs::path candidate = (here / relative).lexically_normal();
      if (fs::is_directory(candidate, ec)) return candidate.string();
    }
  }
  return engineDefault;
}

std::string ResolveAsset(const std::string& assetsFolder, const std::string& relative) {
  namespace fs = std::filesystem;
  if (!engine::DataPathProblem(relative).empty()) return "";
  std::error_code ec;
  fs::path own = fs::path(assetsFolder) / relative;
  if (fs::exists(own, ec)) return own.string();
  std::string generated = GeneratedFolder();
  if (!generated.empty()) {
    fs::path made = fs::path(generated) / relative;
    if (fs::exists(made, ec)) return made.string();
  }
  // With neither copy there, the path in the assets folder is returned for the caller to fail on.
  return own.string();
}

std::string ReadAsset(const std::string& assetsFolder, const std::string& relative) {
  return engine::ReadAssetFile(ResolveAsset(assetsFolder, relative)).value_or("");
}

}  // namespace app
