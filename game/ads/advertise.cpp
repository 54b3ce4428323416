#include "game/ads/advertise.h"

#include "game/audio/music_player.h"
#include "game/progress/state.h"

namespace lumvero {

void Advertise::OnFinished() { State::SavePlayerPreferences(); }

void Advertise::Multiply(int /*multiplier*/) {}

void Advertise::GetExitNativeBanner() {}

void Advertise::GetIconNativeBanner() {}

void Advertise::SetIconBanner(engine::Ref<BannerViewer> bannerViewer) { iconBanner = bannerViewer; }

void Advertise::OnReward() {
  if (coinCollectAnimator) {
    coinCollectAnimator->SetInteger("scene", 3);
    coinCollectAnimator->SetTrigger("action");
  }
  if (MusicPlayer* player = MusicPlayer::GetInstance()) player->PlayCoinRainSong();
}

void Advertise::RewardCredit(int multiplier) {
  State::CurrentMoney += (multiplier - 1) * CoinPerAds;
  State::SavePlayerPreferences();
  OnReward();
}

}  // namespace lumvero
