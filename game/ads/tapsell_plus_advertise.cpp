#include "game/ads/tapsell_plus_advertise.h"

#include <memory>
#include <random>

#include "game/ads/ad_flows.h"
#include "sdk/ads/tapsell_plus.h"
#include "sdk/engine/bind.h"
#include "sdk/engine/core/log.h"

namespace lumvero {

namespace {

constexpr int kPreloadMultiplier = 5;  // the pre-loaded video always pays this

// The values are positional, so their order must follow the members of ad_flows::NativeBanner.
ad_flows::NativeBanner BannerOf(const tapsell_plus::NativeAd& ad) {
  return {ad.title, ad.description, ad.callToActionText, ad.landscapeTexture, ad.iconTexture};
}

using BannerSlot = engine::Ref<BannerViewer> Advertise::*;
using FillBanner = void (*)(BannerViewer&, const ad_flows::NativeBanner&, std::function<void()>, engine::Ref<Server>);

// Asks the zone for a native ad and fills the view in slot with it (filledLog, when given, is
// logged as it arrives); nothing when there is no view or the ads are off.
void RequestBanner(TapsellPlusAdvertise& advertise, const std::string& zoneId, BannerSlot slot, FillBanner fill,
                   const char* filledLog) {
  if (!(advertise.*slot) || !advertise.adsOn()) return;
  tapsell_plus::TapsellPlus::RequestNativeBanner(
      advertise, zoneId,
      engine::Bind(advertise,
                   [slot, fill, filledLog](TapsellPlusAdvertise& self, const tapsell_plus::NativeAd& ad) {
                     if (filledLog) engine::Debug::Log(filledLog);
                     if (!(self.*slot)) return;
                     fill(
                         *(self.*slot), BannerOf(ad), [ad] { tapsell_plus::TapsellPlus::NativeBannerAdClicked(ad); },
                         self.server);
                   }),
      [](const std::string&, const std::string& message) { engine::Debug::Log(message); });
}

// A token unique to one show, across runs too, for the paid mark.
std::string FreshToken(int show) {
  // The counter separates shows within a run; the two random draws separate runs, since shows_
  // starts from 0 again. The first show gives "plus-1-" and two random numbers.
  std::random_device fresh;
  return "plus-" + std::to_string(show) + "-" + std::to_string(fresh()) + "-" + std::to_string(fresh());
}

}  // namespace

void TapsellPlusAdvertise::Start() {
  TapsellInitialize();
  // Must follow TapsellInitialize, which sets adsOn_.
  if (!adsOn_) return;
  ad_flows::ScheduleAtStart(*this, [this] { HasVideo(); });
}

void TapsellPlusAdvertise::TapsellInitialize() {
  adsOn_ = ad_flows::AccountUsable({tapsellKey, rewardBasedZoneId, nativeBannerZoneId, nativeBannerIconicZoneId},
                                   "TapsellPlus");
  if (!adsOn_) return;
  tapsell_plus::TapsellPlus::Initialize(tapsellKey);
  tapsell_plus::TapsellPlus::SetDebugMode(5);
}

void TapsellPlusAdvertise::HasVideo() {
  ad_flows::AskForVideo(server,
                        engine::Bind(*this, [](TapsellPlusAdvertise& self, bool allowed, const std::string& message) {
                          self.hasVideo = allowed;
                          self.message = message;
                          // With false as second argument the multiplier has no effect on this
                          // request; Show applies the same constant when the video is played.
                          if (allowed) self.RequestRewardedVideo(kPreloadMultiplier, false);
                        }));
}

std::function<void(const std::string&)> TapsellPlusAdvertise::RewardOnce(int multiplier) {
  const std::string token = FreshToken(++shows_);
  auto paid = std::make_shared<bool>(false);
  return engine::Bind(*this, [multiplier, token, paid](TapsellPlusAdvertise& self, const std::string&) {
    if (*paid) return;
    *paid = true;
    self.CreditVideoOnce(token, multiplier);
  });
}

void TapsellPlusAdvertise::RequestRewardedVideo(int multiplier, bool showImmediately) {
  tapsell_plus::TapsellPlus::RequestRewardedVideo(
      rewardBasedZoneId,
      engine::Bind(*this,
                   [multiplier, showImmediately](TapsellPlusAdvertise& self, const std::string& zoneId) {
                     self.rewardAd = true;
                     // A pre-load ends with rewardAd set; an immediate request goes on to show the
                     // zone with the caller's multiplier.
                     if (showImmediately)
                       tapsell_plus::TapsellPlus::ShowAd(zoneId, nullptr, nullptr, self.RewardOnce(multiplier), nullptr);
                   }),
      [](const std::string&, const std::string& message) { engine::Debug::Log(message); });
}

// Takes no multiplier: Multiply(3) with a loaded video still arrives here and gets RewardOnce(5).
void TapsellPlusAdvertise::Show(const std::string& zoneId) {
  tapsell_plus::TapsellPlus::ShowAd(zoneId, nullptr, nullptr, RewardOnce(kPreloadMultiplier), nullptr);
  if (Server* s = ad_flows::FindServer(server)) s->SendAdsActivity("rewarded");
}

void TapsellPlusAdvertise::Multiply(int multiplier) {
  if (!ad_flows::VideoAllowed(hasVideo, message)) return;
  StartAdvertiseTimer();
  if (rewardAd) {
    Show(rewardBasedZoneId);
    // The loaded video is used up, so the next Multiply requests a new one unless another has
    // loaded by then.
    rewardAd = false;
  } else {
    RequestRewardedVideo(multiplier, true);
  }
}

void TapsellPlusAdvertise::OnReward(int multiplier) { CreditVideoOnce(FreshToken(++shows_), multiplier); }

void TapsellPlusAdvertise::StartAdvertiseTimer() {
  if (Server* s = ad_flows::FindServer(server)) s->UseAdvertise();
}

void TapsellPlusAdvertise::GetExitNativeBanner() {
  RequestBanner(*this, nativeBannerZoneId, &Advertise::exitBanner, ad_flows::FillExitBanner, "Request Filled");
}

void TapsellPlusAdvertise::GetIconNativeBanner() {
  RequestBanner(*this, nativeBannerIconicZoneId, &Advertise::iconBanner, ad_flows::FillIconBanner, nullptr);
}

}  // namespace lumvero
