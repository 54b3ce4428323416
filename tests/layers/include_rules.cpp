#include "tests/layers/include_rules.h"

#include <algorithm>
#include <fstream>
#include <regex>

namespace layers_testing {

namespace fs = std::filesystem;

namespace {

// These folders are scanned by ReadTree, and an include that starts with one of them is taken as a
// path from the root.
const char* const kAreas[] = {"sdk", "game", "scenes", "app", "server", "tools"};

// The slash is required, so "game/text" holds "game/text/a.cpp" but not "game/textual/a.cpp", nor
// itself.
bool Under(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// A path without a slash comes back whole.
std::string Top(const std::string& path) { return path.substr(0, path.find('/')); }

// The index of the layer that holds path, -1 when none does; of a folder and a folder within it
// (sdk/engine and sdk/engine/core), the inner one.
int LayerOf(const SourceTree& tree, const std::string& path) {
  int found = -1;
  for (std::size_t i = 0; i < tree.layers.size(); ++i)
    if (Under(path, tree.layers[i]) &&
        (found < 0 || tree.layers[i].size() > tree.layers[static_cast<std::size_t>(found)].size()))
      found = static_cast<int>(i);
  return found;
}

// The system headers of files and sockets, which game/ reaches only through the engine.
const char* const kSystemIo[] = {"<fstream>", "<fcntl.h>", "<sys/stat.h>", "<unistd.h>", "<dirent.h>", "<sys/socket.h>",
                                 "<netinet/in.h>", "<arpa/inet.h>", "<netdb.h>"};

bool IsGame(const std::string& top) { return top == "sdk" || top == "game" || top == "scenes" || top == "app"; }

// A quoted include as the build finds it: from the root, else beside the including file.
std::string Resolve(const SourceTree& tree, const Include& include) {
  const std::string& target = include.target;
  const std::string top = Top(target);
  if (std::find(std::begin(kAreas), std::end(kAreas), top) != std::end(kAreas) || top == "tests" || top == "bench")
    return target;
  // For example, "b.h" included from "game/text/a.cpp" becomes "game/text/b.h", provided that file
  // was scanned.
  const std::string beside = (fs::path(include.file).parent_path() / target).lexically_normal().string();
  if (std::find(tree.files.begin(), tree.files.end(), beside) != tree.files.end()) return beside;
  return target;
}

}  // namespace

SourceTree ReadTree(const fs::path& root, std::vector<std::string> layers) {
  SourceTree tree;
  tree.layers = std::move(layers);
  // Anchored at the line start, so an include behind // is not counted. The captured target keeps
  // its quotes or brackets.
  const std::regex includeLine(R"(^\s*#\s*include\s*([<"][^>"]+[>"]))");
  for (const char* area : kAreas) {
    if (!fs::is_directory(root / area)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / area)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      tree.files.push_back(entry.path().lexically_relative(root).string());
    }
  }
  // Directory iteration has no set order; sorting keeps the reports in the same order on each run.
  std::sort(tree.files.begin(), tree.files.end());
  for (const std::string& file : tree.files) {
    std::ifstream in(root / file);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
      ++number;
      std::smatch m;
      if (!std::regex_search(text, m, includeLine)) continue;
      std::string target = m[1].str();
      // Only quotes are stripped. A leading '<' is how Problems later knows a system header.
      if (target.front() == '"') target = target.substr(1, target.size() - 2);
      tree.includes.push_back({file, number, target});
    }
  }
  return tree;
}

std::vector<std::string> Problems(const SourceTree& tree) {
  std::vector<std::string> out;
  auto report = [&](const Include& include, const std::string& why) {
    out.push_back(include.file + ":" + std::to_string(include.line) + ": includes " + include.target + ": " + why);
  };
  for (const std::string& file : tree.files)
    if (IsGame(Top(file)) && LayerOf(tree, file) < 0)
      out.push_back(file + ": in no folder of the build's layer list (LUMVERO_FOLDERS)");

  const int appLayer = LayerOf(tree, "app/x");
  for (const Include& include : tree.includes) {
    const std::string from = Top(include.file);
    if (include.target.front() == '<') {
      const bool sdl = include.target.rfind("<SDL", 0) == 0;
      const int layer = LayerOf(tree, include.file);
      if (sdl && IsGame(from) && (appLayer < 0 || layer != appLayer)) report(include, "only app/ includes SDL");
      const bool browser = include.target.rfind("<emscripten", 0) == 0;
      if (browser && IsGame(from) && include.file.find("/browser/") == std::string::npos)
        report(include, "only browser/ back ends include emscripten");
      if (from == "game" && std::find(std::begin(kSystemIo), std::end(kSystemIo), include.target) != std::end(kSystemIo))
        report(include, "game/ reads files and sockets through the engine");
      continue;
    }
    const std::string target = Resolve(tree, include);
    const std::string to = Top(target);
    if (to == "tests" || to == "bench") {
      report(include, "sources include nothing of " + to + "/");
      continue;
    }
    if (from == "server") {
      if (IsGame(to) || to == "tools") report(include, "server/ shares no code with the game");
      continue;
    }
    if (to == "server") {
      report(include, from + "/ includes nothing of server/");
      continue;
    }
    if (from == "tools") {
      if (to == "scenes" || to == "app") report(include, "tools/ includes only sdk/, game/ and tools/");
      continue;
    }
    if (to == "tools") {
      report(include, from + "/ includes nothing of tools/");
      continue;
    }
    const int fromLayer = LayerOf(tree, include.file), toLayer = LayerOf(tree, target);
    if (fromLayer < 0 || toLayer < 0) continue;  // reported above, or a file beside it
    if (toLayer > fromLayer)
      report(include, tree.layers[static_cast<std::size_t>(fromLayer)] + " is below " +
                          tree.layers[static_cast<std::size_t>(toLayer)] + " in the folder order");
  }
  return out;
}

}  // namespace layers_testing
