#include "game/ads/tapsell_advertise.h"

#include "game/ads/ad_flows.h"
#include "game/audio/music_player.h"
#include "game/platform/android_utility.h"
#include "game/progress/state.h"
#include "sdk/engine/log.h"

namespace lumvero {

namespace {

constexpr const char* kNoAdToast = "در حال حاضر تبلیغی در تپسل وجود ندارد لطفا بعدا امتحان کنید";

}  // namespace

void TapsellAdvertise::Start() {
  TapsellInitialize();
  if (!adsOn_) return;
  ad_flows::ScheduleAtStart(*this, [this] { HasVideo(); });
}

void TapsellAdvertise::TapsellInitialize() {
  adsOn_ = ad_flows::AccountUsable({tapsellKey, rewardBasedZoneId, nativeBannerZoneId, nativeBannerIconicZoneId},
                                   "Tapsell");
  if (!adsOn_) return;
  tapsell::Tapsell::Initialize(tapsellKey);
  SetRewardTapsellListener();
}

void TapsellAdvertise::SetRewardTapsellListener() {
  engine::Ref<TapsellAdvertise> self(this);
  tapsell::Tapsell::SetRewardListener([self](const tapsell::TapsellAdFinishedResult&) {
    if (self) self->OnFinished();
  });
}

void TapsellAdvertise::HasVideo() {
  engine::Ref<TapsellAdvertise> self(this);
  ad_flows::AskForVideo(server, [self](bool allowed, const std::string& message) {
    if (!self) return;
    self->hasVideo = allowed;
    self->message = message;
    if (allowed) self->Request(tapsell::TapsellShowOptions{}, self->rewardBasedZoneId, true, false);
  });
}

void TapsellAdvertise::Request(const tapsell::TapsellShowOptions& tapsellShowOptions, const std::string& adsZoneId,
                               bool isCached, bool showImmediately) {
  engine::Ref<TapsellAdvertise> self(this);
  tapsell::RequestHandlers h;
  h.onAdAvailable = [self, tapsellShowOptions, showImmediately](const tapsell::TapsellAd& ad) {
    engine::Debug::Log("on Ad Available");
    if (!self) return;
    self->rewardAd = ad;
    if (showImmediately) {
      tapsell::Tapsell::ShowAd(*self->rewardAd, tapsellShowOptions);
      if (Server* s = ad_flows::FindServer(self->server)) s->SendAdsActivity("rewarded");
    }
  };
  h.onNoAdAvailable = [](const std::string&) {
    engine::Debug::Log("no Ad Available");
    AndroidUtility::ShowToast(kNoAdToast);
  };
  h.onError = [](const std::string& error) { engine::Debug::Log(error); };
  h.onNoNetwork = [](const std::string&) { engine::Debug::Log("no Network"); };
  h.onExpiring = [](const tapsell::TapsellAd&) { engine::Debug::Log("expiring"); };
  h.onOpen = [](const tapsell::TapsellAd&) { engine::Debug::Log("open"); };
  h.onClose = [](const tapsell::TapsellAd&) { engine::Debug::Log("close"); };
  tapsell::Tapsell::RequestAd(adsZoneId, isCached, std::move(h));
}

void TapsellAdvertise::Multiply(int multiplier) {
  if (!ad_flows::VideoAllowed(hasVideo, message)) return;
  StartAdvertiseTimer();
  engine::Ref<TapsellAdvertise> self(this);
  tapsell::Tapsell::SetRewardListener([self, multiplier](const tapsell::TapsellAdFinishedResult& result) {
    if (self) self->PayVideo(result.adId, multiplier);
  });
  const tapsell::TapsellShowOptions options{true, true};  // back button disabled, closing dialog shown
  if (rewardAd) {
    tapsell::Tapsell::ShowAd(*rewardAd, options);
    if (Server* s = ad_flows::FindServer(server)) s->SendAdsActivity("rewarded");
    return;
  }
  Request(options, rewardBasedZoneId, false, true);
}

void TapsellAdvertise::PayVideo(const std::string& videoId, int multiplier) {
  // Whether the video was watched to its end is not asked: a finished video pays, once.
  if (!CreditVideoOnce(videoId, multiplier)) return;
  State::UpdateWallet();
  OnReward();
  if (MusicPlayer* player = MusicPlayer::GetInstance()) player->PlaySuccessfulPurchaseAudio();
}

void TapsellAdvertise::StartAdvertiseTimer() {
  if (Server* s = ad_flows::FindServer(server)) s->UseAdvertise();
}

void TapsellAdvertise::GetExitNativeBanner() {
  if (!exitBanner || !adsOn_) return;
  engine::Ref<TapsellAdvertise> self(this);
  tapsell::NativeBannerHandlers h;
  h.onRequestFilled = [self](const tapsell::TapsellNativeBannerAd& ad) {
    engine::Debug::Log("Request Filled");
    if (!self || !self->exitBanner) return;
    ad_flows::FillExitBanner(*self->exitBanner,
                             {ad.title, ad.description, ad.callToActionText, ad.landscapeBannerImage, ad.iconImage},
                             [ad] { tapsell::Tapsell::OnNativeBannerAdClicked(ad); }, self->server);
  };
  h.onNoAdAvailable = [](const std::string&) { engine::Debug::Log("No Ad Available"); };
  h.onError = [](const std::string& error) { engine::Debug::Log(error); };
  h.onNoNetwork = [](const std::string&) { engine::Debug::Log("No Network"); };
  tapsell::Tapsell::RequestNativeBannerAd(*this, nativeBannerZoneId, std::move(h));
}

void TapsellAdvertise::GetIconNativeBanner() {
  if (!iconBanner || !adsOn_) return;
  engine::Ref<TapsellAdvertise> self(this);
  tapsell::NativeBannerHandlers h;
  h.onRequestFilled = [self](const tapsell::TapsellNativeBannerAd& ad) {
    if (!self || !self->iconBanner) return;
    ad_flows::FillIconBanner(*self->iconBanner,
                             {ad.title, ad.description, ad.callToActionText, ad.landscapeBannerImage, ad.iconImage},
                             [ad] { tapsell::Tapsell::OnNativeBannerAdClicked(ad); }, self->server);
  };
  h.onNoAdAvailable = [](const std::string&) { engine::Debug::Log("No Ad Available"); };
  h.onError = [](const std::string& error) { engine::Debug::Log(error); };
  h.onNoNetwork = [](const std::string&) { engine::Debug::Log("No Network"); };
  tapsell::Tapsell::RequestNativeBannerAd(*this, nativeBannerIconicZoneId, std::move(h));
}

}  // namespace lumvero
