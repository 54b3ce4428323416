#pragma once
// The play scene's season skin: the GameSeasonChanger on the level controller's object and the
// eight variants of question page, win page and decoration it chooses from.
//
// In the play scene's builder:
//   GameObject& gameObject = GameObject::Create("Game");
//   GameSeasonChanger& seasons = AddGameSeasonChanger(gameObject, content.sounds);  // first
//   auto& game = gameObject.AddComponent<Lumvero>();
//   ...
//   AddSeasonVariants<Lumvero, Questioner, WinPage>(seasons, decorations, makeQuestionPage, makeWinPage);
#include <functional>
#include <string>

#include "game/screens/game_season_changer.h"
#include "scenes/game_scene.h"
#include "scenes/layout.h"
#include "sdk/engine/core/game_object.h"

namespace lumvero::scenes {

inline constexpr int kPlayVariants = 8;  // the variant table chooses 0 to 7

// Puts the season changer on the level controller's object, with the season music. Call it
// before the controller is added there: components start in the order they were added, and the
// changer must start first.
GameSeasonChanger& AddGameSeasonChanger(engine::GameObject& controllerObject, const PlaySounds& sounds);

// Makes one page of the given variant and returns its object.
using VariantPage = std::function<engine::GameObject&(int variant)>;

// Makes the eight variants: the question pages (each object carrying a QuestionerT), the win
// pages (each carrying a WinPageT) and a decoration per variant under `decorations`, and has the
// changer hand the chosen ones to the Controller beside it.
template <class Controller, class QuestionerT, class WinPageT>
void AddSeasonVariants(GameSeasonChanger& changer, engine::GameObject& decorations,
                       const VariantPage& makeQuestionPage, const VariantPage& makeWinPage) {
  changer.totalSeasons = kPlayVariants;
  for (int k = 0; k < kPlayVariants; ++k) {
    changer.questionPages.emplace_back(&makeQuestionPage(k));
    changer.winPages.emplace_back(&makeWinPage(k));
    changer.seasonUi.emplace_back(&Panel("SeasonUi_" + std::to_string(k), decorations, Fill(), engine::Color::white(),
                                         "backgrounds/game_variant_" + std::to_string(k))
                                       .gameObject());
  }
  changer.BindLevelController<Controller, QuestionerT, WinPageT>();
}

}  // namespace lumvero::scenes
