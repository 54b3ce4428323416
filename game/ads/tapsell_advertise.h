#pragma once
// TapsellAdvertise: the advertising component on the first SDK generation. It asks the game
// service whether a rewarded video is allowed now, pre-loads one when it is, shows it when the
// player multiplies a level prize and pays when the SDK reports the video finished; it fills
// the exit and icon native banners.
#include <optional>
#include <string>

#include "game/ads/advertise.h"
#include "game/service/server.h"
#include "sdk/ads/tapsell.h"
#include "sdk/engine/core/object.h"

namespace lumvero {

class TapsellAdvertise : public Advertise {
 public:
  // The ad network account (a build setting, checked when the scene starts).
  std::string tapsellKey;
  std::string rewardBasedZoneId;
  std::string nativeBannerZoneId;
  std::string nativeBannerIconicZoneId;
  engine::Ref<Server> server;  // the scene's, set in the scene

  bool hasVideo = false;  // the service allows a video now
  std::string message;    // the service's text with its answer
  std::optional<tapsell::TapsellAd> rewardAd;

  void Start() override;

  void TapsellInitialize();
  void SetRewardTapsellListener();
  void HasVideo();
  void Request(const tapsell::TapsellShowOptions& tapsellShowOptions, const std::string& adsZoneId, bool isCached,
               bool showImmediately);
  void Multiply(int multiplier) override;
  void StartAdvertiseTimer();
  void GetExitNativeBanner() override;
  void GetIconNativeBanner() override;

  // False when the account's identifiers are not of their form: no ad is asked for.
  bool adsOn() const { return adsOn_; }
  bool HasRewardedVideo() const override { return adsOn_ && hasVideo && rewardAd.has_value(); }

 private:
  void PayVideo(const std::string& videoId, int multiplier);
  bool adsOn_ = false;
};

}  // namespace lumvero
