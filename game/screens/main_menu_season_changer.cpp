#include "game/screens/main_menu_season_changer.h"

#include <algorithm>
#include <string>

#include "sdk/engine/core/log.h"
#include "sdk/engine/prefs.h"

namespace lumvero {

void MainMenuSeasonChanger::Start() {
  x = engine::PlayerPrefs::GetInt("LevelReached", 1);
  UpdateMusic();
  UpdateScene();
}

void MainMenuSeasonChanger::UpdateScene() {
  if (uis.empty()) return;
  // Level 100 gives 0 and level 101 gives 1; the same index picks the decoration and its banner
  // view.
  const int i = ClampIndex((x - 1) / 100, static_cast<int>(uis.size()));
  for (auto& ui : uis)
    if (ui) ui->SetActive(false);
  if (const auto& ui = uis[static_cast<std::size_t>(i)]) ui->SetActive(true);
  if (!advertise) return;
  if (i < static_cast<int>(banners.size()))
    advertise->SetIconBanner(banners[static_cast<std::size_t>(i)]);
  else
    engine::Debug::LogWarning("no icon banner view for menu decoration " + std::to_string(i));
}

void MainMenuSeasonChanger::UpdateMusic() {
  const int usable = std::min(clipsCount, static_cast<int>(clips.size()));
  if (usable <= 0) return;
  PlayClip(ClampIndex((x - 1) / 50, usable));
}

}  // namespace lumvero
