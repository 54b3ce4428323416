#include "scenes/ads_parts.h"

#include <string>

#include "game/ads/ads_config.h"
#include "game/ads/tapsell_advertise.h"
#include "game/ads/tapsell_plus_advertise.h"
#include "sdk/engine/bind.h"
#include "sdk/engine/core/log.h"

#ifndef LUMVERO_ADS_ADAPTER
#define LUMVERO_ADS_ADAPTER "tapsell_plus"
#endif

namespace lumvero::scenes {

namespace {

// An unknown name counts as "none" but is logged, so a mistyped build setting leaves a trace.
AdsAdapter FromName(const std::string& name) {
  if (name == "tapsell") return AdsAdapter::Tapsell;
  if (name == "tapsell_plus") return AdsAdapter::TapsellPlus;
  if (name != "none") engine::Debug::LogError("Ads off: the build's ad adapter \"" + name + "\" is unknown");
  return AdsAdapter::None;
}

// The name is parsed once, at the first call, so the error is logged at most once. The reference
// lets SetAdsAdapter overwrite the value in place.
AdsAdapter& Chosen() {
  static AdsAdapter adapter = FromName(LUMVERO_ADS_ADAPTER);
  return adapter;
}

// The build's account, and the scene's service for the adapter's reports.
template <class A>
A& WithAccount(A& ads, Server* server) {
  ads.server = server;
  const AdsConfig& account = AdsConfig::Build();
  ads.tapsellKey = account.tapsellKey;
  ads.rewardBasedZoneId = account.rewardBasedZoneId;
  ads.nativeBannerZoneId = account.nativeBannerZoneId;
  ads.nativeBannerIconicZoneId = account.nativeBannerIconicZoneId;
  return ads;
}

// Tints its images with the button's normal or disabled colour, whenever that changes.
class ButtonPictures : public engine::Component {
 public:
  engine::Ref<engine::Button> button;
  std::vector<engine::Ref<engine::Image>> images;
  void Update() override {
    // Once the button is gone, the images keep their last tint.
    if (!button) return;
    const engine::Color tint = button->interactable ? button->normalColor : button->disabledColor;
    for (auto& image : images)
      if (image) image->color = tint;
  }
};

}  // namespace

void DimWithButton(engine::Button& button, std::vector<engine::Image*> images) {
  auto& pictures = button.gameObject().AddComponent<ButtonPictures>();
  pictures.button = &button;
  for (engine::Image* image : images) {
    // With the picture out of the way of taps, they reach the button it lies on.
    image->raycastTarget = false;
    pictures.images.emplace_back(image);
  }
}

AdsAdapter BuildAdsAdapter() { return Chosen(); }
// Only scenes built afterwards see the change; an Advertise component already added stays as it
// is.
void SetAdsAdapter(AdsAdapter adapter) { Chosen() = adapter; }

const char* AdsAdapterName(AdsAdapter adapter) {
  switch (adapter) {
    case AdsAdapter::Tapsell: return "tapsell";
    case AdsAdapter::TapsellPlus: return "tapsell_plus";
    case AdsAdapter::None: break;
  }
  return "none";
}

Advertise& AddChosenAdvertise(BannerViewer* iconBanner, BannerViewer* exitBanner, engine::Animator* coinCollectAnimator,
                              Server* server) {
  engine::GameObject& object = engine::GameObject::Create("Advertise");
  Advertise* advertise = nullptr;
  switch (BuildAdsAdapter()) {
    case AdsAdapter::Tapsell: advertise = &WithAccount(object.AddComponent<TapsellAdvertise>(), server); break;
    case AdsAdapter::TapsellPlus: advertise = &WithAccount(object.AddComponent<TapsellPlusAdvertise>(), server); break;
    case AdsAdapter::None: advertise = &object.AddComponent<Advertise>(); break;
  }
  advertise->iconBanner = iconBanner;
  advertise->exitBanner = exitBanner;
  advertise->coinCollectAnimator = coinCollectAnimator;
  return *advertise;
}

void ExitDialogLayout::Awake() {
  // A banner that is already filled gets the tall layout at once; an unset or empty one gets the
  // short layout.
  Fit(banner && banner->shown());
  if (!banner) return;
  // Fit has just switched the empty banner's object off; this listener switches it back on when
  // the banner shows.
  banner->onShow.AddListener(engine::Bind(*this, &ExitDialogLayout::Fit, true));
}

// With a banner the question sits at 460 and the buttons at -450, 910 units apart; without one
// they sit at 130 and -130, 260 apart. Unset parts are skipped.
void ExitDialogLayout::Fit(bool withBanner) {
  withBanner_ = withBanner;
  // With a banner: the tall frame, the card in the middle. Without: a short frame holding the
  // question and the two buttons, so that no empty space is left for an ad.
  if (frame) frame->sizeDelta = {960, withBanner ? 1300.0f : 620.0f};
  if (question) question->anchoredPosition = {0, withBanner ? 460.0f : 130.0f};
  for (const auto& button : {confirm, cancel})
    if (button) button->anchoredPosition.y = withBanner ? -450.0f : -130.0f;
  if (banner) banner->gameObject().SetActive(withBanner);
}

}  // namespace lumvero::scenes
