#include "game/play/store_video_offer.h"

namespace lumvero {

void StoreVideoOffer::Update() {
  const bool ready = advertise && advertise->HasRewardedVideo();
  if (button && button->activeSelf() != ready) button->SetActive(ready);
}

void StoreVideoOffer::OnWatch() {
  if (!advertise || !advertise->HasRewardedVideo()) return;
  if (window) window->Close();
  advertise->Multiply(multiplier);
}

}  // namespace lumvero
