#pragma once
// TapsellPlus: the second generation of the advertising SDK. Ads are named by zone: a rewarded
// video is loaded for a zone and shown by zone, and each show carries its own handlers (a
// reward handler among them). Native banners arrive with their pictures loaded. Every handler
// runs on the main thread; a handler left empty is not called.
#include <functional>
#include <string>

#include "sdk/ads/local_ad_network.h"
#include "sdk/engine/core/game_object.h"

namespace tapsell_plus {

struct NativeAd {
  std::string zoneId, adId;
  std::string title, description, callToActionText;
  std::string landscapeTexture;  // loaded textures: sprite names
  std::string iconTexture;
};

using ZoneHandler = std::function<void(const std::string& zoneId)>;
using ErrorHandler = std::function<void(const std::string& zoneId, const std::string& message)>;

class TapsellPlus {
 public:
  static void Initialize(const std::string& appKey);
  // 0: quiet; from 4 up the SDK logs what it does.
  static void SetDebugMode(int level);
  static void RequestRewardedVideo(const std::string& zoneId, ZoneHandler onLoaded, ErrorHandler onError);
  static void ShowAd(const std::string& zoneId, ZoneHandler onOpened, ZoneHandler onClosed, ZoneHandler onReward,
                     ErrorHandler onError);
  // The pictures are loaded on the requester: when it goes, the answer is dropped.
  static void RequestNativeBanner(engine::Component& requester, const std::string& zoneId,
                                  std::function<void(const NativeAd&)> onResponse, ErrorHandler onError);
  static void NativeBannerAdClicked(const NativeAd& ad);
  // Whether a loaded video waits for the zone (tests).
  static bool IsReady(const std::string& zoneId);
  // Forgets loaded zones (tests; the network's own reset).
  static void Reset();
};

}  // namespace tapsell_plus
