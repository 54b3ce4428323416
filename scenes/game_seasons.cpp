/*
 * Creates the season changer with its music only; AddSeasonVariants fills in its pages and
 * decorations afterwards.
 */
#include "scenes/game_seasons.h"

namespace lumvero::scenes {

GameSeasonChanger& AddGameSeasonChanger(engine::GameObject& controllerObject, const PlaySounds& sounds) {
  auto& changer = controllerObject.AddComponent<GameSeasonChanger>();
  changer.clips = sounds.seasonMusic;
  return changer;
}

}  // namespace lumvero::scenes
