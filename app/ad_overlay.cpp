#include "app/ad_overlay.h"

#include <algorithm>
#include <string>

#include "app/overlay_palette.h"
#include "app/renderer.h"
#include "app/text_wrap.h"
#include "app/ui_layout.h"
#include "sdk/ads/local_ad_network.h"
#include "sdk/l10n/localization_manager.h"

namespace app {

using engine::Color;
using engine::Rect;
using engine::TextAnchor;

namespace {

using namespace palette;

// The video's own dark screen, with light writing and a gold countdown.
constexpr Color kScreen{0.07f, 0.05f, 0.05f, 1};
constexpr Color kInkLight = kPanel;
constexpr Color kMuted{0.85f, 0.78f, 0.66f, 1};
constexpr Color kGold{0.95f, 0.70f, 0.24f, 1};
constexpr Color kGoldDark{0.60f, 0.39f, 0.07f, 1};
constexpr Color kTrack{1, 1, 1, 0.18f};

// The network's own words, in the player's language.
std::string Words(const char* term) { return l10n::LocalizationManager::GetTranslation(term); }

// The string and its direction flag come from the same ForDisplay result and have to be passed on
// together.
void Text(Renderer& r, const std::string& text, const Rect& at, float size, Color color, const char* font = "default") {
  DisplayText shown = ForDisplay(text);
  r.DrawLabel({shown.visual, font, size, TextAnchor::MiddleCenter, shown.rightToLeft, color}, at);
}

// The darker full-size shape stays visible as a strip 8 units high, because the face starts 8
// further up and is 8 shorter. A button 140 high gets a face of 132 with a corner radius of 66,
// and the caption is centred on that face.
void Button(Renderer& r, const Rect& at, Color color, const std::string& caption) {
  r.FillRoundedRect(at, at.height / 2, {color.r * 0.7f, color.g * 0.7f, color.b * 0.7f, 1});
  r.FillRoundedRect({at.x, at.y + 8, at.width, at.height - 8}, (at.height - 8) / 2, color);
  Text(r, caption, {at.x, at.y + 8, at.width, at.height - 8}, 46, Color::white(), "bold");
}

}  // namespace

bool AdOverlay::active() const { return ads::LocalAdNetwork::Get().video().has_value(); }

AdOverlay::Layout AdOverlay::Parts() {
  Layout l;
  // Square, because Draw uses half the width as the corner radius to make a circle of it.
  l.countdown = {890, 1730, 140, 140};
  l.video = {40, 860, 1000, 625};
  // The bar spans y 826 to 842, which leaves 6 units below the video's frame, drawn from 848.
  l.progress = {40, 826, 1000, 16};
  l.title = {60, 680, 960, 110};
  l.description = {80, 560, 920, 110};
  l.callToAction = {290, 360, 500, 140};
  l.note = {60, 180, 960, 90};
  l.dialog = {90, 700, 900, 520};
  l.dialogText = {150, 950, 780, 200};
  // The two answers must not overlap, since Tap tests them one after the other without an else:
  // leave covers x 160 to 520, stay 560 to 920.
  l.stay = {560, 760, 360, 130};
  l.leave = {160, 760, 360, 130};
  return l;
}

bool AdOverlay::Tap(engine::Vector2 p) {
  auto& network = ads::LocalAdNetwork::Get();
  auto video = network.video();
  if (!video) return false;
  const Layout l = Parts();
  // While the question is open, its two buttons are the only live spots; the controls dimmed
  // behind it get no taps.
  if (video->confirmingClose) {
    if (l.stay.Contains(p)) network.AnswerClosingDialog(false);
    if (l.leave.Contains(p)) network.AnswerClosingDialog(true);
  } else if (video->rewarded && l.countdown.Contains(p)) {
    network.TapClose();
  } else if (!video->callToAction.empty() && l.callToAction.Contains(p)) {
    network.TapCallToAction();
  }
  // A tap that hits none of the parts is still taken, so it cannot reach the game underneath.
  return true;
}

bool AdOverlay::Key(engine::KeyCode key) {
  if (!active()) return false;
  // Other keys are swallowed without effect.
  if (key == engine::KeyCode::Escape) ads::LocalAdNetwork::Get().PressBack();
  return true;
}

void AdOverlay::Draw(Renderer& r) {
  auto video = ads::LocalAdNetwork::Get().video();
  if (!video) return;
  const Layout l = Parts();
  r.FillRect({0, 0, engine::kCanvasWidth, engine::kCanvasHeight}, kScreen);

  // The "video": its picture in a gold frame, and how far it has played.
  r.FillRoundedRect({l.video.x - 12, l.video.y - 12, l.video.width + 24, l.video.height + 24}, 40, kGoldDark);
  picture_.sprite = video->art;
  picture_.preserveAspect = false;
  DrawItem item;
  item.graphic = &picture_;
  item.toCanvas = Affine::Translate({l.video.x, l.video.y});
  item.size = {l.video.width, l.video.height};
  r.DrawItems({item});
  r.FillRoundedRect(l.progress, l.progress.height / 2, kTrack);
  const float played = video->length > 0 ? std::clamp(video->elapsed / video->length, 0.0f, 1.0f) : 1;
  if (played > 0)
    r.FillRoundedRect({l.progress.x, l.progress.y, std::max(l.progress.height, l.progress.width * played), l.progress.height},
                      l.progress.height / 2, kGold);

  // The badge, and the countdown that turns into the close button.
  r.FillRoundedRect({50, 1755, 170, 90}, 45, kTrack);
  Text(r, Words("ad_badge"), {50, 1755, 170, 90}, 40, kInkLight, "bold");
  if (video->rewarded) {
    picture_.sprite = "ads/close";
    picture_.preserveAspect = true;
    item.toCanvas = Affine::Translate({l.countdown.x, l.countdown.y});
    item.size = {l.countdown.width, l.countdown.height};
    r.DrawItems({item});
  } else {
    r.FillRoundedRect(l.countdown, l.countdown.width / 2, kGoldDark);
    r.FillRoundedRect({l.countdown.x + 8, l.countdown.y + 8, l.countdown.width - 16, l.countdown.height - 16},
                      (l.countdown.width - 16) / 2, kGold);
    Text(r, std::to_string(video->secondsToReward), l.countdown, 64, Color::white(), "bold");
  }

  Text(r, video->title, l.title, 64, kInkLight, "bold");
  Text(r, video->description, l.description, 42, kMuted);
  if (!video->callToAction.empty()) Button(r, l.callToAction, kGold, video->callToAction);
  Text(r, Words(video->rewarded ? "ad_reward_earned" : "ad_reward_ahead"), l.note, 40,
       video->rewarded ? kGold : kMuted);

  if (video->confirmingClose) {
    r.FillRect({0, 0, engine::kCanvasWidth, engine::kCanvasHeight}, {0, 0, 0, 0.55f});
    r.FillRoundedRect(l.dialog, 48, kPanelEdge);
    r.FillRoundedRect({l.dialog.x + 8, l.dialog.y + 8, l.dialog.width - 16, l.dialog.height - 16}, 42, kPanel);
    Text(r, Words("ad_leave_question"), l.dialogText, 46, kInk);
    Button(r, l.stay, kPositive, Words("ad_stay"));
    Button(r, l.leave, kNegative, Words("ad_leave"));
  }
}

}  // namespace app
