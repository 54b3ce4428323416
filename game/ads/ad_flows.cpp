#include "game/ads/ad_flows.h"

#include "game/ads/advertise.h"
#include "game/platform/android_utility.h"
#include "game/service/server_response.h"
#include "sdk/engine/json.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/core/scene.h"
#include "sdk/l10n/localization_manager.h"

namespace lumvero::ad_flows {

// Every problem is logged before the verdict, so an account left empty gives four lines.
bool AccountUsable(const AdsConfig& account, const std::string& adapter) {
  const auto problems = account.Problems();
  for (const std::string& p : problems) engine::Debug::LogError("Ads off (" + adapter + "): " + p);
  return problems.empty();
}

Server* FindServer(const engine::Ref<Server>& set) {
  if (!set) engine::Debug::LogWarning("Ads: no Server set in the scene");
  return set.get();
}

void ShowRefusalToast(const std::string& message) {
  AndroidUtility::ShowToast(message.empty() ? l10n::LocalizationManager::GetTranslation("rewarded_advertise_finished")
                                            : message);
}

void ScheduleAtStart(Advertise& ad, const std::function<void()>& hasVideo) {
  const int scene = engine::SceneManager::GetActiveScene().buildIndex();
  if (scene == 2) {
    // Runs inside this call, before the banner is scheduled; scenes other than 0 and 2 do nothing
    // here.
    hasVideo();
    ad.Invoke("GetExitNativeBanner", 0.5, [&ad] { ad.GetExitNativeBanner(); });
  } else if (scene == 0) {
    ad.Invoke("GetExitNativeBanner", 1.2, [&ad] { ad.GetExitNativeBanner(); });
    ad.Invoke("GetIconNativeBanner", 0.5, [&ad] { ad.GetIconNativeBanner(); });
  }
}

void AskForVideo(const engine::Ref<Server>& server,
                 std::function<void(bool allowed, const std::string& message)> onAnswer) {
  Server* s = FindServer(server);
  if (!s) return;
  s->HasVideo([onAnswer = std::move(onAnswer)](const ServiceReply& reply) {
    if (auto videoAds = reply.Record<ServerResponse::VideoAds>()) onAnswer(videoAds->status, videoAds->message);
  });
}

bool VideoAllowed(bool hasVideo, const std::string& message) {
  if (!hasVideo) {
    ShowRefusalToast(message);
    return false;
  }
  engine::Debug::Log("has video");
  return true;
}

namespace {

// The server is looked up at the click, not at the fill, so one that appears in between is still
// found. The type is held as a bare pointer and must outlive the listener, as the string literals
// passed below do.
std::function<void()> ClickAction(std::function<void()> reportToSdk, engine::Ref<Server> server, const char* type) {
  return [reportToSdk = std::move(reportToSdk), server, type] {
    if (reportToSdk) reportToSdk();
    if (Server* s = FindServer(server)) s->SendAdsActivity(type);
  };
}

}  // namespace

void FillExitBanner(BannerViewer& view, const NativeBanner& ad, std::function<void()> reportToSdk,
                    engine::Ref<Server> server) {
  view.SetTitle(ad.title).SetDescription(ad.description).SetCallToAction(ad.callToAction);
  view.SetAction(ClickAction(std::move(reportToSdk), server, "BannerClick"));
  // The sprite is the whole landscape texture.
  view.SetBannerImage(ad.picture).Show();
}

void FillIconBanner(BannerViewer& view, const NativeBanner& ad, std::function<void()> reportToSdk,
                    engine::Ref<Server> server) {
  view.SetAction(ClickAction(std::move(reportToSdk), server, "IconClick"));
  view.SetBannerIcon(ad.icon).Show();
}

}  // namespace lumvero::ad_flows
