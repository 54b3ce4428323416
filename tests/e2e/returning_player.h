#pragma once
// A returning player's store, written into a data folder before the program starts there.
#include <filesystem>
#include <string>

#include "scenes/main_menu.h"
#include "sdk/engine/application.h"
#include "sdk/engine/prefs.h"

namespace e2e {

// Past the tour and the first start's questions, with `finished` levels won and `money` coins.
// The store stays open, so that a test may add its own keys before PlayerPrefs::Close().
inline void StoreReturningPlayer(const std::filesystem::path& data, int finished, int money) {
  std::filesystem::create_directories(data);
  engine::Application::SetDataFolder(data.string());
  engine::PlayerPrefs::SetInt("LevelFinished", finished);
  engine::PlayerPrefs::SetInt("LevelReached", finished + 1);
  engine::PlayerPrefs::SetInt("CurrentMoney", money);
  engine::PlayerPrefs::SetInt("IsFirstTimeStartGame", 1);
  engine::PlayerPrefs::SetInt(std::string("Tutorial") + lumvero::scenes::kMenuTutorialGroup, 1);
  engine::PlayerPrefs::SetInt("RateUsShow", 1);
  engine::PlayerPrefs::SetInt("dataGathered", 1);
}

}  // namespace e2e
