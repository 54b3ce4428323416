#include "game/ads/tapsell_advertise.h"

#include "game/ads/ad_flows.h"
#include "game/audio/music_player.h"
#include "game/platform/android_utility.h"
#include "game/progress/state.h"
#include "sdk/engine/bind.h"
#include "sdk/engine/core/log.h"
#include "sdk/l10n/localization_manager.h"

namespace lumvero {

namespace {

using BannerSlot = engine::Ref<BannerViewer> Advertise::*;
using FillBanner = void (*)(BannerViewer&, const ad_flows::NativeBanner&, std::function<void()>, engine::Ref<Server>);

// Asks the zone for a native ad and fills the view in slot with it (filledLog, when given, is
// logged as it arrives); nothing when there is no view or the ads are off.
void RequestBanner(TapsellAdvertise& advertise, const std::string& zoneId, BannerSlot slot, FillBanner fill,
                   const char* filledLog) {
  if (!(advertise.*slot) || !advertise.adsOn()) return;
  tapsell::NativeBannerHandlers h;
  h.onRequestFilled = engine::Bind(
      advertise, [slot, fill, filledLog](TapsellAdvertise& self, const tapsell::TapsellNativeBannerAd& ad) {
        if (filledLog) engine::Debug::Log(filledLog);
        if (!(self.*slot)) return;
        fill(
            *(self.*slot), {ad.title, ad.description, ad.callToActionText, ad.landscapeBannerImage, ad.iconImage},
            [ad] { tapsell::Tapsell::OnNativeBannerAdClicked(ad); }, self.server);
      });
  h.onNoAdAvailable = [](const std::string&) { engine::Debug::Log("No Ad Available"); };
  h.onError = [](const std::string& error) { engine::Debug::Log(error); };
  h.onNoNetwork = [](const std::string&) { engine::Debug::Log("No Network"); };
  tapsell::Tapsell::RequestNativeBannerAd(advertise, zoneId, std::move(h));
}

}  // namespace

void TapsellAdvertise::Start() {
  TapsellInitialize();
  // adsOn_ gets its value in TapsellInitialize, so this test must follow that call; when it is
  // false the service is not asked either.
  if (!adsOn_) return;
  ad_flows::ScheduleAtStart(*this, [this] { HasVideo(); });
}

void TapsellAdvertise::TapsellInitialize() {
  // One verdict covers all four identifiers: a malformed banner zone switches off the rewarded
  // video too.
  adsOn_ = ad_flows::AccountUsable({tapsellKey, rewardBasedZoneId, nativeBannerZoneId, nativeBannerIconicZoneId},
                                   "Tapsell");
  if (!adsOn_) return;
  tapsell::Tapsell::Initialize(tapsellKey);
  SetRewardTapsellListener();
}

// Sets the listener that stands until Multiply sets its own. It ignores the result and credits
// nothing here, because no multiplier is known yet.
void TapsellAdvertise::SetRewardTapsellListener() {
  tapsell::Tapsell::SetRewardListener(
      engine::Bind(*this, [](TapsellAdvertise& self, const tapsell::TapsellAdFinishedResult&) { self.OnFinished(); }));
}

void TapsellAdvertise::HasVideo() {
  ad_flows::AskForVideo(server, engine::Bind(*this, [](TapsellAdvertise& self, bool allowed, const std::string& message) {
    self.hasVideo = allowed;
    self.message = message;
    // Pre-load: cached, not shown at once. The default options go unused, as Multiply passes its
    // own when it shows the stored ad.
    if (allowed) self.Request(tapsell::TapsellShowOptions{}, self.rewardBasedZoneId, true, false);
  }));
}

void TapsellAdvertise::Request(const tapsell::TapsellShowOptions& tapsellShowOptions, const std::string& adsZoneId,
                               bool isCached, bool showImmediately) {
  tapsell::RequestHandlers h;
  h.onAdAvailable = engine::Bind(
      *this, [tapsellShowOptions, showImmediately](TapsellAdvertise& self, const tapsell::TapsellAd& ad) {
        engine::Debug::Log("on Ad Available");
        self.rewardAd = ad;
        if (showImmediately) {
          tapsell::Tapsell::ShowAd(*self.rewardAd, tapsellShowOptions);
          if (Server* s = ad_flows::FindServer(self.server)) s->SendAdsActivity("rewarded");
        }
      });
  h.onNoAdAvailable = [](const std::string&) {
    engine::Debug::Log("no Ad Available");
    AndroidUtility::ShowToast(l10n::LocalizationManager::GetTranslation("ad_none"));
  };
  h.onError = [](const std::string& error) { engine::Debug::Log(error); };
  h.onNoNetwork = [](const std::string&) { engine::Debug::Log("no Network"); };
  h.onExpiring = [](const tapsell::TapsellAd&) { engine::Debug::Log("expiring"); };
  h.onOpen = [](const tapsell::TapsellAd&) { engine::Debug::Log("open"); };
  h.onClose = [](const tapsell::TapsellAd&) { engine::Debug::Log("close"); };
  tapsell::Tapsell::RequestAd(adsZoneId, isCached, std::move(h));
}

void TapsellAdvertise::Multiply(int multiplier) {
  // A refusal ends here, before the service is told of a use and before the reward listener
  // changes.
  if (!ad_flows::VideoAllowed(hasVideo, message)) return;
  StartAdvertiseTimer();
  // Carries the multiplier to the payment: after Multiply(3), the finished video calls
  // PayVideo(adId, 3). It comes before both show paths so that neither can finish under the
  // earlier listener.
  tapsell::Tapsell::SetRewardListener(
      engine::Bind(*this, [multiplier](TapsellAdvertise& self, const tapsell::TapsellAdFinishedResult& result) {
        self.PayVideo(result.adId, multiplier);
      }));
  const tapsell::TapsellShowOptions options{true, true};  // back button disabled, closing dialog shown
  if (rewardAd) {
    tapsell::Tapsell::ShowAd(*rewardAd, options);
    // Reported here because this path bypasses Request, whose handler reports the ads it shows
    // itself.
    if (Server* s = ad_flows::FindServer(server)) s->SendAdsActivity("rewarded");
    return;
  }
  // The reverse of the pre-load's flags: not cached, shown as soon as it arrives.
  Request(options, rewardBasedZoneId, false, true);
}

void TapsellAdvertise::PayVideo(const std::string& videoId, int multiplier) {
  // Whether the video was watched to its end is not asked: a finished video pays, once.
  if (!CreditVideoOnce(videoId, multiplier, true)) return;
  if (MusicPlayer* player = MusicPlayer::GetInstance()) player->PlaySuccessfulPurchaseAudio();
}

void TapsellAdvertise::StartAdvertiseTimer() {
  if (Server* s = ad_flows::FindServer(server)) s->UseAdvertise();
}

void TapsellAdvertise::GetExitNativeBanner() {
  RequestBanner(*this, nativeBannerZoneId, &Advertise::exitBanner, ad_flows::FillExitBanner, "Request Filled");
}

void TapsellAdvertise::GetIconNativeBanner() {
  RequestBanner(*this, nativeBannerIconicZoneId, &Advertise::iconBanner, ad_flows::FillIconBanner, nullptr);
}

}  // namespace lumvero
