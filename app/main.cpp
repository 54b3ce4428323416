// Lumvero on the desktop: parses the command line and plays the game in a window (or renders
// screenshots offscreen).
#include <cstdio>

#include "app/build_list.h"
#include "app/desktop_app.h"
#include "app/options.h"

int main(int argc, char** argv) {
  app::ParseResult parsed = app::ParseCommandLine(argc, argv);
  if (!parsed.ok()) {
    std::fprintf(stderr, "lumvero: %s (try --help)\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(app::HelpText().c_str(), stdout);
    return 0;
  }
  app::DesktopApp desktop(parsed.options, app::GameBuildList);
  return desktop.Run();
}
