#pragma once
// The pieces both ad network adapters share: the account check, the scene's service client, the
// start's schedule, the service's video answer, the refusal toast and the filling of the native
// banner views.
#include <functional>
#include <string>

#include "game/ads/ads_config.h"
#include "game/ads/banner_viewer.h"
#include "game/service/server.h"
#include "sdk/engine/core/object.h"

namespace lumvero {
class Advertise;
}

namespace lumvero::ad_flows {

// False (with one "Ads off" line per bad identifier) when the account cannot be used.
bool AccountUsable(const AdsConfig& account, const std::string& adapter);
// The server set in the scene; null (logged once per call) when none.
Server* FindServer(const engine::Ref<Server>& set);
// The service's refusal, or the localised "no video" text when it gave none.
void ShowRefusalToast(const std::string& message);

// A scene's start: in the play scene (2) the video check now and the exit banner after 0.5 s;
// in the menu (0) the exit banner after 1.2 s and the icon banner after 0.5 s.
void ScheduleAtStart(Advertise& ad, const std::function<void()>& hasVideo);
// Asks the service whether a rewarded video is allowed now; onAnswer gets the answer and its
// text (a reply that is no record is dropped). The handler checks that its adapter still lives.
void AskForVideo(const engine::Ref<Server>& server, std::function<void(bool allowed, const std::string& message)> onAnswer);
// The opening of a multiply: the refusal toast when no video is allowed, else the "has video" line.
bool VideoAllowed(bool hasVideo, const std::string& message);

struct NativeBanner {
  std::string title, description, callToAction;
  std::string picture, icon;  // sprite names
};
// Fills the exit banner: texts, the click (SDK report, then "BannerClick"), the picture, shown.
void FillExitBanner(BannerViewer& view, const NativeBanner& ad, std::function<void()> reportToSdk,
                    engine::Ref<Server> server);
// Fills the icon banner: the click (SDK report, then "IconClick"), the icon, shown.
void FillIconBanner(BannerViewer& view, const NativeBanner& ad, std::function<void()> reportToSdk,
                    engine::Ref<Server> server);

}  // namespace lumvero::ad_flows
