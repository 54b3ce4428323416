#include "game/ads/tapsell_plus_advertise.h"

#include <memory>
#include <random>

#include "game/ads/ad_flows.h"
#include "sdk/ads/tapsell_plus.h"
#include "sdk/engine/log.h"

namespace lumvero {

namespace {

constexpr int kPreloadMultiplier = 5;  // the pre-loaded video always pays this

ad_flows::NativeBanner BannerOf(const tapsell_plus::NativeAd& ad) {
  return {ad.title, ad.description, ad.callToActionText, ad.landscapeTexture, ad.iconTexture};
}

// A token unique to one show, across runs too, for the paid mark.
std::string FreshToken(int show) {
  std::random_device fresh;
  return "plus-" + std::to_string(show) + "-" + std::to_string(fresh()) + "-" + std::to_string(fresh());
}

}  // namespace

void TapsellPlusAdvertise::Start() {
  TapsellInitialize();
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
  engine::Ref<TapsellPlusAdvertise> self(this);
  ad_flows::AskForVideo(server, [self](bool allowed, const std::string& message) {
    if (!self) return;
    self->hasVideo = allowed;
    self->message = message;
    if (allowed) self->RequestRewardedVideo(kPreloadMultiplier, false);
  });
}

std::function<void(const std::string&)> TapsellPlusAdvertise::RewardOnce(int multiplier) {
  engine::Ref<TapsellPlusAdvertise> self(this);
  const std::string token = FreshToken(++shows_);
  auto paid = std::make_shared<bool>(false);
  return [self, multiplier, token, paid](const std::string&) {
    if (!self || *paid) return;
    *paid = true;
    if (self->CreditVideoOnce(token, multiplier)) self->OnReward();
  };
}

void TapsellPlusAdvertise::RequestRewardedVideo(int multiplier, bool showImmediately) {
  engine::Ref<TapsellPlusAdvertise> self(this);
  tapsell_plus::TapsellPlus::RequestRewardedVideo(
      rewardBasedZoneId,
      [self, multiplier, showImmediately](const std::string& zoneId) {
        if (!self) return;
        self->rewardAd = true;
        if (showImmediately)
          tapsell_plus::TapsellPlus::ShowAd(zoneId, nullptr, nullptr, self->RewardOnce(multiplier), nullptr);
      },
      [](const std::string&, const std::string& message) { engine::Debug::Log(message); });
}

void TapsellPlusAdvertise::Show(const std::string& zoneId) {
  tapsell_plus::TapsellPlus::ShowAd(zoneId, nullptr, nullptr, RewardOnce(kPreloadMultiplier), nullptr);
  if (Server* s = ad_flows::FindServer(server)) s->SendAdsActivity("rewarded");
}

void TapsellPlusAdvertise::Multiply(int multiplier) {
  if (!ad_flows::VideoAllowed(hasVideo, message)) return;
  StartAdvertiseTimer();
  if (rewardAd) {
    Show(rewardBasedZoneId);
    rewardAd = false;
  } else {
    RequestRewardedVideo(multiplier, true);
  }
}

void TapsellPlusAdvertise::OnReward(int multiplier) {
  if (CreditVideoOnce(FreshToken(++shows_), multiplier)) OnReward();
}

void TapsellPlusAdvertise::StartAdvertiseTimer() {
  if (Server* s = ad_flows::FindServer(server)) s->UseAdvertise();
}

void TapsellPlusAdvertise::GetExitNativeBanner() {
  if (!exitBanner || !adsOn_) return;
  engine::Ref<TapsellPlusAdvertise> self(this);
  tapsell_plus::TapsellPlus::RequestNativeBanner(
      *this, nativeBannerZoneId,
      [self](const tapsell_plus::NativeAd& ad) {
        engine::Debug::Log("Request Filled");
        if (!self || !self->exitBanner) return;
        ad_flows::FillExitBanner(*self->exitBanner, BannerOf(ad),
                                 [ad] { tapsell_plus::TapsellPlus::NativeBannerAdClicked(ad); }, self->server);
      },
      [](const std::string&, const std::string& message) { engine::Debug::Log(message); });
}

void TapsellPlusAdvertise::GetIconNativeBanner() {
  if (!iconBanner || !adsOn_) return;
  engine::Ref<TapsellPlusAdvertise> self(this);
  tapsell_plus::TapsellPlus::RequestNativeBanner(
      *this, nativeBannerIconicZoneId,
      [self](const tapsell_plus::NativeAd& ad) {
        if (!self || !self->iconBanner) return;
        ad_flows::FillIconBanner(*self->iconBanner, BannerOf(ad),
                                 [ad] { tapsell_plus::TapsellPlus::NativeBannerAdClicked(ad); }, self->server);
      },
      [](const std::string&, const std::string& message) { engine::Debug::Log(message); });
}

}  // namespace lumvero
