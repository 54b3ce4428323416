#pragma once
// StoreVideoOffer: on the window that says the coins are not enough, a button that plays a
// rewarded video for coins, shown while one is ready.
#include "game/ads/advertise.h"
#include "game/screens/alert.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"

namespace lumvero {

class StoreVideoOffer : public engine::Component {
 public:
  engine::Ref<Advertise> advertise;
  engine::Ref<engine::GameObject> button;  // shown while a rewarded video is ready
  engine::Ref<Alert> window;               // closed when the video starts
  int multiplier = 5;                      // the video pays (multiplier - 1) x CoinPerAds

  void Update() override;
  void OnWatch();
};

}  // namespace lumvero
