#include "game/ads/advertise.h"

#include <exception>

#include "game/audio/music_player.h"
#include "game/content/scene_names.h"
#include "game/progress/state.h"
#include "sdk/engine/log.h"
#include "sdk/engine/prefs.h"

namespace lumvero {

void Advertise::OnFinished() { State::SavePlayerPreferences(); }

void Advertise::Multiply(int /*multiplier*/) {}

void Advertise::GetExitNativeBanner() {}

void Advertise::GetIconNativeBanner() {}

void Advertise::SetIconBanner(engine::Ref<BannerViewer> bannerViewer) { iconBanner = bannerViewer; }

void Advertise::OnReward() {
  if (coinCollectAnimator) {
    coinCollectAnimator->SetInteger(kSceneInteger, 3);
    coinCollectAnimator->SetTrigger(kCoinTrigger);
  }
  if (MusicPlayer* player = MusicPlayer::GetInstance()) player->PlayCoinRainSong();
}

void Advertise::RewardCredit(int multiplier) {
  State::CurrentMoney += (multiplier - 1) * CoinPerAds;
  State::SavePlayerPreferences();
  OnReward();
}

}  // namespace lumvero

namespace lumvero {

bool Advertise::CreditVideoOnce(const std::string& videoId, int multiplier) {
  if (paidVideos_.count(videoId) || engine::PlayerPrefs::GetString(kPaidVideoKey) == videoId) {
    engine::Debug::Log("the video " + videoId + " was paid already");
    return false;
  }
  const int before = State::CurrentMoney;
  try {
    engine::PlayerPrefs::Transaction([&] {
      State::CurrentMoney = before + (multiplier - 1) * CoinPerAds;
      State::SavePlayerPreferences();
      engine::PlayerPrefs::SetString(kPaidVideoKey, videoId);
    });
  } catch (const std::exception& e) {
    State::CurrentMoney = before;
    engine::Debug::LogError("the video's reward could not be saved: " + std::string(e.what()));
    return false;
  }
  paidVideos_.insert(videoId);
  return true;
}

}  // namespace lumvero
