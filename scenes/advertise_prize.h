#pragma once
// AdvertisePrize: hands the level controller's rewarded-video request to the scene's advertising
// component.
#include "game/ads/advertise.h"
#include "game/play/i_prize_multiplier.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"

namespace lumvero::scenes {

class AdvertisePrize : public engine::Component, public IPrizeMultiplier {
 public:
  engine::Ref<Advertise> advertise;

  void Multiply(int multiplier) override {
    if (advertise) advertise->Multiply(multiplier);
  }
};

}  // namespace lumvero::scenes
