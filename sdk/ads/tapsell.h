#pragma once
// Tapsell: the first generation of the advertising SDK. Rewarded ads are requested by zone and
// shown by ad object; one ad-finished handler, kept by the SDK, hears every shown ad finish.
// Native banners arrive with their pictures loaded. Every handler runs on the main thread.
#include <functional>
#include <string>

#include "sdk/ads/local_ad_network.h"
#include "sdk/engine/core/game_object.h"

namespace tapsell {

struct TapsellAd {
  std::string adId;
  std::string zoneId;
};

struct TapsellShowOptions {
  bool backDisabled = false;
  bool showDialog = false;  // ask before leaving a video early
};

// Sent to the ad-finished handler when a shown ad ends, watched to its reward or not.
struct TapsellAdFinishedResult {
  std::string adId;
  std::string zoneId;
  bool completed = false;
  bool rewarded = false;
};

struct TapsellNativeBannerAd {
  std::string adId, zoneId;
  std::string title, description, callToActionText;
  std::string landscapeBannerImage;  // loaded textures: sprite names
  std::string iconImage;
};

struct RequestHandlers {
  std::function<void(const TapsellAd&)> onAdAvailable;
  std::function<void(const std::string& zoneId)> onNoAdAvailable;
  std::function<void(const std::string& error)> onError;
  std::function<void(const std::string& zoneId)> onNoNetwork;
  std::function<void(const TapsellAd&)> onExpiring;
  std::function<void(const TapsellAd&)> onOpen;
  std::function<void(const TapsellAd&)> onClose;
};

struct NativeBannerHandlers {
  std::function<void(const TapsellNativeBannerAd&)> onRequestFilled;
  std::function<void(const std::string& zoneId)> onNoAdAvailable;
  std::function<void(const std::string& error)> onError;
  std::function<void(const std::string& zoneId)> onNoNetwork;
};

class Tapsell {
 public:
  static void Initialize(const std::string& appKey);
  // The single ad-finished handler; setting one replaces the one before.
  static void SetRewardListener(std::function<void(const TapsellAdFinishedResult&)> listener);
  static void RequestAd(const std::string& zoneId, bool cached, RequestHandlers handlers);
  static void ShowAd(const TapsellAd& ad, const TapsellShowOptions& options);
  // The pictures are loaded on the requester: when it goes, the answer is dropped.
  static void RequestNativeBannerAd(engine::Component& requester, const std::string& zoneId,
                                    NativeBannerHandlers handlers);
  static void OnNativeBannerAdClicked(const TapsellNativeBannerAd& ad);
  // Forgets the handler and the requests (the network's own reset).
  static void Reset();
};

}  // namespace tapsell
