#include "game/screens/choose_mission_season_changer.h"

#include <algorithm>
#include <string>

#include "game/progress/state.h"
#include "sdk/engine/core/log.h"
#include "sdk/l10n/localize.h"

namespace lumvero {

namespace {

void SetActiveAt(const std::vector<engine::Ref<engine::GameObject>>& list, int index, bool active) {
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  if (const auto& object = list[static_cast<std::size_t>(index)]) object->SetActive(active);
}

}  // namespace

void ChooseMissionSeasonChanger::Start() {
  season = (State::CurrentLevelReached - 1) / 100;
  UpdateScene();
  UpdateMusic();
}

void ChooseMissionSeasonChanger::OnSeasonChange(int page) {
  // Pages 0 to 9 belong to season 0 and page 10 begins season 1; a turn within the season shown
  // returns here.
  if (page / kPagesPerSeason == season) return;
  season = page / kPagesPerSeason;
  UpdateScene();
}

void ChooseMissionSeasonChanger::UpdateScene() {
  for (int j = 0; j < totalSeasons; ++j) {
    SetActiveAt(characters, j, false);
    SetActiveAt(backgrounds, j, false);
  }
  if (characters.empty()) {
    engine::Debug::LogWarning("the level map has no season characters");
    return;
  }
  // The clamped value is stored back, so the character, background and name term share one index.
  season = ClampIndex(season, static_cast<int>(characters.size()));
  SetActiveAt(characters, season, true);
  SetActiveAt(backgrounds, season, true);
  if (!characterName) return;
  if (auto* localize = characterName->GetComponent<l10n::Localize>())
    localize->SetTerm("character_" + std::to_string(season + 1));
}

void ChooseMissionSeasonChanger::UpdateMusic() {
  const int usable = std::min(clipsCount, static_cast<int>(clips.size()));
  if (usable <= 0) return;
  PlayClip(ClampIndex((State::CurrentLevelReached - 1) / 50, usable));
}

}  // namespace lumvero
