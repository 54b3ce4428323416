// Lumvero's entry point. Until the desktop window lands this runs the game headless and prints
// what happens.
#include <cstdio>
#include <cstring>
#include <string>

#include "sdk/engine/application.h"
#include "sdk/engine/engine.h"
#include "sdk/engine/log.h"

namespace {

void PrintHelp() {
  std::puts(
      "Usage: lumvero [options]\n"
      "  --data DIR      folder for saves (default: $XDG_DATA_HOME/lumvero)\n"
      "  --offline       play without network\n"
      "  --seconds N     headless: how many game seconds to run (default 3)\n"
      "  --help          this text");
}

struct Heartbeat : engine::Component {
  void Start() override { engine::Debug::Log("Lumvero headless demo started"); }
  void Update() override {
    if (engine::Time::frameCount % 30 == 0)
      engine::Debug::Log("frame " + std::to_string(engine::Time::frameCount) + ", game time " +
                         std::to_string(engine::Time::time).substr(0, 4) + " s");
  }
};

}  // namespace

int main(int argc, char** argv) {
  double seconds = 3;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      PrintHelp();
      return 0;
    } else if (a == "--data" && i + 1 < argc) {
      engine::Application::SetDataFolder(argv[++i]);
    } else if (a == "--offline") {
      engine::Application::SetReachabilityOverride(false);
    } else if (a == "--seconds" && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else {
      std::fprintf(stderr, "lumvero: unknown option %s (try --help)\n", a.c_str());
      return 2;
    }
  }
  engine::SceneManager::SetBuildList(
      {{"Demo", [](engine::Scene&) { engine::GameObject::Create("heartbeat").AddComponent<Heartbeat>(); }}});
  engine::Engine::Get().Boot(0);
  for (int frame = 0; frame < seconds * 30 && !engine::Application::quitRequested(); ++frame)
    engine::Engine::Get().Step(1.0 / 30);
  std::printf("saves live in %s\n", engine::Application::dataFolder().c_str());
  return 0;
}
