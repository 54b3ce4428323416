#pragma once
// The include rules of the tree: a layer (a folder of the build, bottom first) includes only
// itself and the layers below it; server/ includes nothing of the game and the game nothing of
// server/; tools/ includes only sdk/, game/ and itself; below app/ nothing includes SDL; game/
// includes no system header of files or sockets (it goes through the engine).
#include <filesystem>
#include <string>
#include <vector>

namespace layers_testing {

struct Include {
  std::string file;    // the including source, relative to the source root
  int line = 0;
  std::string target;  // as written: "sdk/engine/json.h", or <SDL.h> with its brackets
};

struct SourceTree {
  std::vector<std::string> layers;  // "sdk/engine", ..., "scenes", "app"
  std::vector<std::string> files;   // every source, relative to the root
  std::vector<Include> includes;
};

// Reads every .h and .cpp under the root's sdk/, game/, scenes/, app/, server/ and tools/.
SourceTree ReadTree(const std::filesystem::path& root, std::vector<std::string> layers);

// One line per broken rule: "file:line: includes target: why".
std::vector<std::string> Problems(const SourceTree& tree);

}  // namespace layers_testing
