#pragma once
// ChooseMissionSeasonChanger: the level map's season skin: the character, background and
// character name of the season of the pages on view, and the music of the player's progress.
// It sits on the map manager's object.
#include <vector>

#include "game/screens/season_changer.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/ui.h"

namespace lumvero {

class ChooseMissionSeasonChanger : public SeasonChanger {
 public:
  static constexpr int kPagesPerSeason = 10;

  int season = 0;        // the season shown, from 0
  int totalSeasons = 4;  // how many characters and backgrounds are hidden before one is shown
  std::vector<engine::Ref<engine::GameObject>> characters;
  std::vector<engine::Ref<engine::GameObject>> backgrounds;
  engine::Ref<engine::Text> characterName;  // with a Localize beside it
  int clipsCount = 0;                       // the usable entries of clips

  // The season of a page on view; a change is stored and shown.
  void OnSeasonChange(int page);

  void Start() override;  // the season of the level reached, UpdateScene, UpdateMusic
  void UpdateScene() override;
  void UpdateMusic() override;
};

}  // namespace lumvero
