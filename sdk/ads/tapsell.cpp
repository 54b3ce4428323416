#include "sdk/ads/tapsell.h"

#include <map>

#include "sdk/engine/core/object.h"

namespace tapsell {

namespace {

using ads::LocalAdNetwork;

struct Gen1 {
  std::function<void(const TapsellAdFinishedResult&)> listener;
  // Filled when a video arrives, not when it is requested, because the ad id reaches this code
  // with the answer.
  std::map<std::string, RequestHandlers> requests;  // by ad id, for the ad's open and close
};

Gen1& State() {
  static Gen1 state;
  return state;
}

// An outcome other than a fill, told to the handler that listens for it.
template <class Handlers>
void TellUnfilled(const Handlers& h, ads::Outcome outcome, const ads::AdUnit& unit, const std::string& error) {
  switch (outcome) {
    case ads::Outcome::Filled:
      break;
    case ads::Outcome::NoFill:
      if (h.onNoAdAvailable) h.onNoAdAvailable(unit.zoneId);
      break;
    case ads::Outcome::NoNetwork:
      if (h.onNoNetwork) h.onNoNetwork(unit.zoneId);
      break;
    case ads::Outcome::Error:
      if (h.onError) h.onError(error);
      break;
  }
}

}  // namespace

void Tapsell::Reset() { State() = Gen1{}; }

void Tapsell::Initialize(const std::string& appKey) { LocalAdNetwork::Get().Initialize(appKey); }

void Tapsell::SetRewardListener(std::function<void(const TapsellAdFinishedResult&)> listener) {
  State().listener = std::move(listener);
}

void Tapsell::RequestAd(const std::string& zoneId, bool cached, RequestHandlers handlers) {
  // The answer and expiry callbacks share one copy of the handlers.
  auto shared = std::make_shared<RequestHandlers>(std::move(handlers));
  LocalAdNetwork::Get().Request(
      zoneId, ads::AdKind::RewardedVideo, cached,
      [shared](ads::Outcome outcome, const ads::AdUnit& unit, const std::string& error) {
        if (outcome != ads::Outcome::Filled) return TellUnfilled(*shared, outcome, unit, error);
        // Stored before onAdAvailable runs, so a handler that calls ShowAd at once already finds
        // its entry.
        State().requests[unit.adId] = *shared;
        if (shared->onAdAvailable) shared->onAdAvailable(TapsellAd{unit.adId, unit.zoneId});
      },
      [shared](const ads::AdUnit& unit) {
        if (shared->onExpiring) shared->onExpiring(TapsellAd{unit.adId, unit.zoneId});
      });
}

void Tapsell::ShowAd(const TapsellAd& ad, const TapsellShowOptions& options) {
  // With no stored entry the handlers stay empty: the show still goes ahead and the listener still
  // hears the finish, but the open, close and error handlers stay silent.
  RequestHandlers handlers;
  if (auto it = State().requests.find(ad.adId); it != State().requests.end()) handlers = it->second;
  LocalAdNetwork::ShowHandlers show;
  show.opened = [handlers, ad] {
    if (handlers.onOpen) handlers.onOpen(ad);
  };
  show.closed = [handlers, ad](bool rewarded) {
    // Erasing is harmless to the onClose call below, since this callback holds its own copy of the
    // handlers.
    State().requests.erase(ad.adId);
    // The handler of the moment hears it; the SDK keeps only one.
    if (auto listener = State().listener) listener(TapsellAdFinishedResult{ad.adId, ad.zoneId, rewarded, rewarded});
    if (handlers.onClose) handlers.onClose(ad);
  };
  show.error = [handlers](const std::string& error) {
    if (handlers.onError) handlers.onError(error);
  };
  LocalAdNetwork::Get().Show(ad.adId, {options.backDisabled, options.showDialog}, std::move(show));
}

void Tapsell::RequestNativeBannerAd(engine::Component& requester, const std::string& zoneId,
                                    NativeBannerHandlers handlers) {
  engine::Ref<engine::Component> owner(requester);
  auto shared = std::make_shared<NativeBannerHandlers>(std::move(handlers));
  LocalAdNetwork::Get().Request(
      zoneId, ads::AdKind::NativeBanner, true,
      [owner, shared](ads::Outcome outcome, const ads::AdUnit& unit, const std::string& error) {
        // The requester may have been destroyed during the latency; then no handler is called, not
        // even for a failure.
        if (!owner) return;
        if (outcome != ads::Outcome::Filled) return TellUnfilled(*shared, outcome, unit, error);
        // The details are copied so the picture callbacks do not depend on the unit reference
        // after this callback returns.
        TapsellNativeBannerAd ad{unit.adId,           unit.zoneId,         unit.native.title,
                                 unit.native.description, unit.native.callToAction, unit.native.picture,
                                 unit.native.icon};
        LocalAdNetwork::Get().LoadNativePictures(
            *owner, unit,
            [shared, ad] {
              if (shared->onRequestFilled) shared->onRequestFilled(ad);
            },
            [shared](const std::string& why) {
              if (shared->onError) shared->onError(why);
            });
      });
}

void Tapsell::OnNativeBannerAdClicked(const TapsellNativeBannerAd& ad) { LocalAdNetwork::Get().ReportClick(ad.adId); }

}  // namespace tapsell
