#pragma once
// ExtendedGameCard: a card whose narration comes with the stretches in which the narrator's head
// talks.
#include <vector>

#include "game/content/game_card.h"

namespace lumvero {

class ExtendedGameCard : public GameCard {
 public:
  struct FloatPair {
    float start = 0;   // seconds from the start of the narration
    float length = 0;  // seconds
  };
  std::vector<FloatPair> soundTimes;  // empty: the head talks for the whole clip
};

}  // namespace lumvero
