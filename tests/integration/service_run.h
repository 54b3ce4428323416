#pragma once
// ServiceRun: the game's scenes headless against the real lumvero-service over TLS, with twelve
// cards (or as many as a test asks); a test moves the game between devices and waits for the menu's exchanges to end.
#include <filesystem>
#include <functional>
#include <string>

#include "sdk/engine/prefs.h"
#include "tests/scenes/screens_fixture.h"
#include "tests/support/online/online_client.h"
#include "tests/support/service_process.h"

namespace lumvero::testing {

class ServiceRun : public ScreensRun {
 protected:
  explicit ServiceRun(int levels = 12) : levels_(levels) {}
  // A service started with these options (extra serve arguments and the like).
  ServiceRun(int levels, testing_support::ServiceProcess::Options options)
      : service(std::move(options)), levels_(levels) {}
  void SetUp() override {
    ScreensRun::SetUp();
    AddLevels(levels_);
    android_->sdkInt = 30;  // https, as the desktop client always is
    web_.Use(service.caFile());
    Server::SetServiceHost(service.host());
    SetReachable(true);
  }
  void TearDown() override {
    engine::Engine::Reset();
    web_.Restore();
    ScreensRun::TearDown();
  }

  // Puts the game on the named device: its own data folder, so its own preferences and id.
  void UseDevice(const std::string& name) {
    engine::Engine::Reset();
    engine::PlayerPrefs::Close();
    const auto folder = dataFolder() / name;
    std::filesystem::create_directories(folder);
    engine::Application::SetDataFolder(folder.string());
    State::set_ActiveGameCard(nullptr);
    State::LevelFinished = State::CurrentLevelReached = State::CurrentMoney = 0;
    engine::PlayerPrefs::SetInt("IsFirstTimeStartGame", 1);
  }

  static bool Quiet() { return testing_support::ServiceQuiet(); }
  bool WaitFor(const std::function<bool()>& done, double wallSeconds = 20) { return StepUntilReal(done, wallSeconds); }
  // Frames until the menu's exchanges are over (and a few more for their replies' pages).
  void WaitQuiet() {
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(WaitFor([] { return Quiet(); }));
      Step(2);
    }
  }
  void StartMenu() {
    StartGame();
    WaitQuiet();
  }

  testing_support::ServiceProcess service;

 private:
  int levels_;
  testing_support::ServiceWebSettings web_;
};

}  // namespace lumvero::testing
