#include "app/asset_path.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sdk/engine/data_path.h"

namespace app {

namespace {
std::string GeneratedFolder() {
  if (const char* env = std::getenv("LUMVERO_GENERATED_ASSETS"); env && *env) return env;
#ifdef LUMVERO_GENERATED_ASSETS
  return LUMVERO_GENERATED_ASSETS;
#else
  return "";
#endif
}
}  // namespace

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
  return own.string();
}

std::string ReadAsset(const std::string& assetsFolder, const std::string& relative) {
  std::ifstream in(ResolveAsset(assetsFolder, relative), std::ios::binary);
  if (!in) return "";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace app
