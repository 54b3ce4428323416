#include "game/ads/banner_viewer.h"

#include "sdk/rtl/rtl_fix.h"

namespace lumvero {

namespace {

// A Latin text (a banner in the player's language) runs left to right, its lines in order.
void SetText(const engine::Ref<rtl::RtlTextMesh>& label, const std::string& text) {
  if (!label) return;
  if (rtl::HasRtlScript(text))
    label->SetText(text);
  else
    label->SetUnshaped(text);
}

void SetPicture(const engine::Ref<engine::Image>& image, const std::string& sprite) {
  if (!image) return;
  // White removes any tint, so the sprite keeps its own colours.
  image->color = engine::Color::white();
  image->sprite = sprite;
}

}  // namespace

BannerViewer& BannerViewer::SetTitle(const std::string& text) {
  SetText(title, text);
  return *this;
}

BannerViewer& BannerViewer::SetDescription(const std::string& text) {
  SetText(description, text);
  return *this;
}

BannerViewer& BannerViewer::SetCallToAction(const std::string& text) {
  SetText(callToAction, text);
  return *this;
}

BannerViewer& BannerViewer::SetBannerImage(const std::string& sprite) {
  SetPicture(bannerImage, sprite);
  return *this;
}

BannerViewer& BannerViewer::SetBannerIcon(const std::string& icon) {
  SetPicture(bannerIcon, icon);
  return *this;
}

BannerViewer& BannerViewer::SetAction(std::function<void()> action) {
  // An empty function is not added, since calling one would throw.
  if (click && action) click->onClick.AddListener(std::move(action));
  return *this;
}

BannerViewer& BannerViewer::Show() {
  for (auto& image : backgrounds)
    if (image) image->color.a = 1;
  // Set before the event, so a listener already reads shown() as true.
  shown_ = true;
  onShow.Invoke();
  return *this;
}

}  // namespace lumvero
