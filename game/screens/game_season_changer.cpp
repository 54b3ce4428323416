#include "game/screens/game_season_changer.h"

#include <string>

#include "game/content/game_card.h"
#include "game/content/game_card_blank_word.h"
#include "game/content/game_card_equivalent.h"
#include "game/progress/state.h"
#include "sdk/engine/core/log.h"

namespace lumvero {

int GameSeasonChanger::VariantIndex(int level, const IGameCard& card) {
  const GameCard& object = card.GetObject();
  const bool blankWord = dynamic_cast<const GameCardBlankWord*>(&object) != nullptr;
  const bool equivalent = dynamic_cast<const GameCardEquivalent*>(&object) != nullptr;
  // The card's kind counts only above level 200: a blank-word card gets 2 at level 250 and 5 at
  // level 450.
  if (level <= 100) return 0;
  if (level <= 200) return 1;
  if (level <= 400) return blankWord ? 2 : 3;
  if (blankWord) return 5;
  return equivalent ? 7 : 4;
}

int GameSeasonChanger::MusicIndex(int level, int clipCount) { return ClampIndex((level - 1) / 50, clipCount); }

void GameSeasonChanger::Start() {
  UpdateScene();
  UpdateMusic();
}

void GameSeasonChanger::SetActive(const std::vector<engine::Ref<engine::GameObject>>& list, int index, bool active) {
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  if (const auto& object = list[static_cast<std::size_t>(index)]) object->SetActive(active);
}

void GameSeasonChanger::UpdateScene() {
  IGameCard* card = State::ActiveGameCard();
  const int level = card->GetLevel();
  engine::Debug::Log("season is " + std::to_string((level - 1) / 100));
  for (int j = 0; j < totalSeasons; ++j) {
    SetActive(questionPages, j, false);
    SetActive(winPages, j, false);
    SetActive(seasonUi, j, false);
  }
  const int k = VariantIndex(level, *card);
  // Stored before the check below, so variant() reports the choice even when its pages are
  // missing.
  variant_ = k;
  const auto n = static_cast<std::size_t>(k);
  if (n >= questionPages.size() || n >= winPages.size() || !questionPages[n] || !winPages[n]) {
    engine::Debug::LogError("the play scene has no pages for variant " + std::to_string(k));
    return;
  }
  questionPages[n]->SetActive(true);
  // The controller receives both pages before the win page is activated.
  if (handOver_) handOver_(*questionPages[n], *winPages[n]);
  winPages[n]->SetActive(true);
  SetActive(seasonUi, k, true);
}

void GameSeasonChanger::UpdateMusic() {
  if (clips.empty()) return;
  PlayClip(MusicIndex(State::ActiveGameCard()->GetLevel(), static_cast<int>(clips.size())));
}

}  // namespace lumvero
