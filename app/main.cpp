// Lumvero on the desktop: parses the command line and plays the game in a window (or renders
// screenshots offscreen).
#include <cstdio>

#include "app/asset_check.h"
#include "app/asset_path.h"
#include "app/build_list.h"
#include "app/desktop_app.h"
#include "app/heap.h"
#include "app/options.h"

int main(int argc, char** argv) {
  app::KeepLargeBlocksApart();
  app::ParseResult parsed = app::ParseCommandLine(argc, argv);
  if (!parsed.ok()) {
    std::fprintf(stderr, "lumvero: %s (try --help)\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(app::HelpText().c_str(), stdout);
    return 0;
  }
  // A folder that cannot be played is said so here, before any window opens.
  const std::string assets = app::ResolveAssetsFolder(parsed.options.assetsFolder);
  if (const auto problems = app::AssetFolderProblems(assets); !problems.empty()) {
    std::fprintf(stderr, "lumvero: the assets folder %s cannot be played:\n", assets.c_str());
    for (const std::string& problem : problems) std::fprintf(stderr, "  %s\n", problem.c_str());
    return 1;
  }
  app::DesktopApp desktop(parsed.options, app::GameBuildList);
  desktop.EndProcess(desktop.Run());
}
