#pragma once
// BannerViewer: a native-ad card laid out in the scene. It stays invisible (transparent
// backgrounds) until an ad fills it. Each setter returns the view so that calls chain.
#include <functional>
#include <string>
#include <vector>

#include "sdk/engine/event.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/ui.h"
#include "sdk/rtl/rtl_text_mesh.h"

namespace lumvero {

class BannerViewer : public engine::Component {
 public:
  engine::Ref<rtl::RtlTextMesh> title;
  engine::Ref<rtl::RtlTextMesh> description;
  engine::Ref<rtl::RtlTextMesh> callToAction;
  engine::Ref<engine::Image> bannerImage;  // the large landscape picture
  engine::Ref<engine::Button> click;       // the card's clickable area
  engine::Ref<engine::Image> bannerIcon;   // the small icon picture
  std::vector<engine::Ref<engine::Image>> backgrounds;

  BannerViewer& SetTitle(const std::string& text);
  BannerViewer& SetDescription(const std::string& text);
  BannerViewer& SetCallToAction(const std::string& text);
  // Opaque white, showing the picture.
  BannerViewer& SetBannerImage(const std::string& sprite);
  BannerViewer& SetBannerIcon(const std::string& icon);
  // One more click listener; earlier ones stay.
  BannerViewer& SetAction(std::function<void()> action);
  // Makes every background opaque, keeping its colour; then onShow runs.
  BannerViewer& Show();
  bool shown() const { return shown_; }
  // Heard each time the card is shown (the exit dialog makes room for it).
  engine::Event<> onShow;

 private:
  bool shown_ = false;
};

}  // namespace lumvero
