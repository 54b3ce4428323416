#pragma once
// GameCardEquivalent: find the equivalent of a word; shown without narration.
#include "game/content/game_card.h"

namespace lumvero {

class GameCardEquivalent : public GameCard {
 public:
  std::string guide;  // an authoring note; play does not read it

  std::string TypeName() const override { return "معادل سازی"; }
};

}  // namespace lumvero
