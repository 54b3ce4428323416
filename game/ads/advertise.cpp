#include "game/ads/advertise.h"

#include <exception>

#include "game/audio/music_player.h"
#include "game/content/scene_names.h"
#include "game/progress/state.h"
#include "sdk/engine/core/log.h"
#include "game/progress/wallet.h"
#include "sdk/engine/prefs.h"

namespace lumvero {

void Advertise::OnFinished() { State::SavePlayerPreferences(); }

void Advertise::Multiply(int /*multiplier*/) {}

void Advertise::GetExitNativeBanner() {}

void Advertise::GetIconNativeBanner() {}

void Advertise::SetIconBanner(engine::Ref<BannerViewer> bannerViewer) { iconBanner = bannerViewer; }

void Advertise::OnReward() {
  if (coinCollectAnimator) wallet::PlayCoins(*coinCollectAnimator, wallet::kPrizeCoinsScene);
  if (MusicPlayer* player = MusicPlayer::GetInstance()) player->PlayCoinRainSong();
}

void Advertise::RewardCredit(int multiplier) {
  wallet::Pay(wallet::Payment((multiplier - 1) * CoinPerAds).Animated([this] { return OnReward(), std::string(); }).Uncounted());
}

}  // namespace lumvero

namespace lumvero {

bool Advertise::CreditVideoOnce(const std::string& videoId, int multiplier, bool refresh) {
  if (paidVideos_.count(videoId) || engine::PlayerPrefs::GetString(kPaidVideoKey) == videoId) {
    engine::Debug::Log("the video " + videoId + " was paid already");
    return false;
  }
  try {
    wallet::Payment payment = wallet::Payment((multiplier - 1) * CoinPerAds)
                                  .Recording([&] { engine::PlayerPrefs::SetString(kPaidVideoKey, videoId); })
                                  .Animated([this] { return OnReward(), std::string(); });
    if (!refresh) payment.Uncounted();
    wallet::Pay(payment);
  } catch (const std::exception& e) {
    engine::Debug::LogError("the video's reward could not be saved: " + std::string(e.what()));
    return false;
  }
  paidVideos_.insert(videoId);
  return true;
}

}  // namespace lumvero
