#pragma once
// Advertise: the scene's advertising component as the game sees it. The ad network adapters
// derive from it; in the base every ad operation does nothing.
#include <set>
#include <string>

#include "game/ads/banner_viewer.h"
#include "game/ads/i_advertise.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"

namespace lumvero {

class Advertise : public engine::Component, public IAdvertise {
 public:
  static constexpr int CoinPerAds = 10;  // coins per multiplier step of a rewarded video

  engine::Ref<BannerViewer> iconBanner;  // the main menu puts its season's view here
  engine::Ref<BannerViewer> exitBanner;  // on the exit dialog
  engine::Ref<engine::Animator> coinCollectAnimator;

  // Saves the player's progress.
  void OnFinished() override;
  // Offers a rewarded video paying (multiplier - 1) x CoinPerAds; the adapters say how.
  virtual void Multiply(int multiplier);
  // Whether a rewarded video is loaded and allowed, so that Multiply shows it at once.
  virtual bool HasRewardedVideo() const { return false; }
  // Ask for a native ad and fill exitBanner or iconBanner.
  void GetExitNativeBanner() override;
  virtual void GetIconNativeBanner();

  void SetIconBanner(engine::Ref<BannerViewer> bannerViewer);
  // The reward feedback: the coin animation for "scene" 3 and the coin rain; no coins change.
  void OnReward();

 protected:
  // What the adapters do when a rewarded video pays: credit, save, then the feedback.
  void RewardCredit(int multiplier);
  // Credits (multiplier - 1) x CoinPerAds for the video once, then the feedback (and, with
  // `refresh`, the wallet labels count): a second report for the same video pays nothing. The
  // balance, the progress and the video's paid mark are one commit. Returns whether it paid.
  bool CreditVideoOnce(const std::string& videoId, int multiplier, bool refresh = false);

  static constexpr const char* kPaidVideoKey = "ads_paid_video";

 private:
  std::set<std::string> paidVideos_;
};

}  // namespace lumvero
