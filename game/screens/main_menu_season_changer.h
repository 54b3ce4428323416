#pragma once
// MainMenuSeasonChanger: the main menu's season skin: the decoration of the level reached, its
// icon banner view for the advertising component, and the season's music.
#include <vector>

#include "game/ads/advertise.h"
#include "game/ads/banner_viewer.h"
#include "game/screens/season_changer.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"

namespace lumvero {

class MainMenuSeasonChanger : public SeasonChanger {
 public:
  int clipsCount = 0;  // the usable entries of clips
  std::vector<engine::Ref<engine::GameObject>> uis;     // one decoration per season
  std::vector<engine::Ref<BannerViewer>> banners;        // the icon banner view of each decoration
  engine::Ref<Advertise> advertise;
  int x = 1;  // the level reached, read from the preferences when the scene starts

  void Start() override;  // x, UpdateMusic, UpdateScene
  void UpdateScene() override;
  void UpdateMusic() override;
};

}  // namespace lumvero
