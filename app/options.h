#pragma once
// The command line of the desktop front end: what to play with, where to keep saves, and the
// screenshot mode that tests use.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  std::string dataFolder;    // --data DIR; empty: the engine's default
  std::string assetsFolder;  // --assets DIR; empty: the engine's default, else next to the program
  bool offline = false;      // --offline
  std::string server;        // --server: the game service's host[:port]
  std::string caFile;        // --ca-file FILE: certificates trusted besides the system's
  std::string bundles;       // --bundles URL: the season music bundles' address; empty: the service host's
  std::string language;      // --language NAME
  bool fullscreen = false;   // --fullscreen
  int windowWidth = 0;       // --size WxH; 0: fitted to the display (screenshots: the canvas)
  int windowHeight = 0;
  std::string scene;         // --scene NAME|INDEX; empty: build index 0
  bool mute = false;         // --mute
  float volume = 1;          // --volume 0..1
  std::string screenshot;    // --screenshot FILE: render offscreen, write a PNG, exit
  int frames = 30;           // --frames N: frames stepped before the script
  std::string script;        // --script "tap X Y; key Escape; wait N; type TEXT; shot FILE"
  bool help = false;         // --help
};

struct ParseResult {
  Options options;
  std::string error;  // not empty: the line was refused
  bool ok() const { return error.empty(); }
};

// args without the program name.
ParseResult ParseCommandLine(const std::vector<std::string>& args);
ParseResult ParseCommandLine(int argc, char** argv);
std::string HelpText();

}  // namespace app
