#pragma once
// The advertising pieces of the scenes: the ad network adapter the build chose, with the
// build's account, and the exit dialog that makes room for its banner only once one is in.
#include "game/ads/advertise.h"
#include "game/ads/banner_viewer.h"
#include "game/service/server.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/core/rect_transform.h"
#include "sdk/engine/ui.h"

#include <vector>

namespace lumvero::scenes {

// Which ad network adapter the scenes hold: a build setting (LUMVERO_ADS_ADAPTER), which tests
// may change before building a scene.
enum class AdsAdapter { None, Tapsell, TapsellPlus };
AdsAdapter BuildAdsAdapter();
void SetAdsAdapter(AdsAdapter adapter);
// "none", "tapsell", "tapsell_plus".
const char* AdsAdapterName(AdsAdapter adapter);

// The chosen adapter ("Advertise") with the build's account, the given views and the scene's
// service client; the base Advertise, which shows no ad, when the build has none.
Advertise& AddChosenAdvertise(BannerViewer* iconBanner, BannerViewer* exitBanner, engine::Animator* coinCollectAnimator,
                              Server* server);

// The pictures on a button follow its state: dimmed as its own image is while it cannot be used.
// They take no taps.
void DimWithButton(engine::Button& button, std::vector<engine::Image*> images);

// Lays the exit dialog out around its banner: its buttons only while the banner is empty, the
// banner between the question and the buttons once an ad has filled it.
class ExitDialogLayout : public engine::Component {
 public:
  engine::Ref<BannerViewer> banner;
  engine::Ref<engine::RectTransform> frame, question, confirm, cancel;

  void Awake() override;
  void Fit(bool withBanner);
  bool withBanner() const { return withBanner_; }

 private:
  bool withBanner_ = true;
};

}  // namespace lumvero::scenes
