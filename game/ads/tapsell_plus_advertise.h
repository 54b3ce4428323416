#pragma once
// TapsellPlusAdvertise: the advertising component on the second SDK generation. The same
// contract, schedule, service exchanges and banners as TapsellAdvertise, but ads are named by
// zone, and a rewarded video pays through the reward handler of its own show: only when the
// player has earned it, (5 - 1) x CoinPerAds on the pre-loaded path whatever the caller's
// multiplier, without refreshing the wallet labels or the success sound.
#include <string>

#include "game/ads/advertise.h"
#include "game/service/server.h"
#include "sdk/engine/core/object.h"

namespace lumvero {

class TapsellPlusAdvertise : public Advertise {
 public:
  std::string tapsellKey;
  std::string rewardBasedZoneId;
  std::string nativeBannerZoneId;
  std::string nativeBannerIconicZoneId;
  engine::Ref<Server> server;  // the scene's, set in the scene

  bool hasVideo = false;
  std::string message;
  bool rewardAd = false;  // a video of the reward zone is loaded

  void Start() override;

  void TapsellInitialize();
  void HasVideo();
  void RequestRewardedVideo(int multiplier, bool showImmediately);
  void Show(const std::string& zoneId);
  void Multiply(int multiplier) override;
  void StartAdvertiseTimer();
  using Advertise::OnReward;
  // Credits (multiplier - 1) x CoinPerAds, saves and plays the reward feedback.
  void OnReward(int multiplier);
  void GetExitNativeBanner() override;
  void GetIconNativeBanner() override;

  bool adsOn() const { return adsOn_; }
  bool HasRewardedVideo() const override { return adsOn_ && hasVideo && rewardAd; }

 private:
  // A reward handler for one show: it pays the first time it is called.
  std::function<void(const std::string&)> RewardOnce(int multiplier);
  bool adsOn_ = false;
  int shows_ = 0;
};

}  // namespace lumvero
