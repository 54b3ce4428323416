#include "app/overlays.h"

#include <algorithm>

#include "app/keyboard.h"
#include "app/overlay_palette.h"
#include "app/renderer.h"
#include "app/ui_layout.h"
#include "sdk/engine/text_bounds.h"
#include "sdk/l10n/localization_manager.h"

namespace app {

using engine::Color;
using engine::Rect;
using engine::TextAnchor;
using engine::Vector2;

namespace {

using namespace palette;

constexpr Color kDim{0, 0, 0, 0.55f};
constexpr Color kField{1, 1, 1, 1};
constexpr Color kFieldEdge{0.72f, 0.62f, 0.48f, 1};
constexpr Color kToast{0.12f, 0.10f, 0.09f, 0.88f};
constexpr float kFade = 0.25f;  // seconds a toast takes to come and go

// Moves all four sides inwards, so the width shrinks by twice the amount: 920 wide inset by 8 is
// 904.
Rect Inset(const Rect& r, float by) { return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by}; }

void Panel(Renderer& r, const Rect& panel) {
  r.FillRect({0, 0, engine::kCanvasWidth, engine::kCanvasHeight}, kDim);
  r.FillRoundedRect(panel, 48, kPanelEdge);
  r.FillRoundedRect(Inset(panel, 8), 42, kPanel);
}

void ButtonShape(Renderer& r, const Rect& at, Color color, const std::string& text) {
  // A darker capsule lies below, and the coloured one covers all but its lowest 8 units, which
  // remain as an edge. The text is centred on the upper shape, not on the whole button.
  r.FillRoundedRect(at, at.height / 2, {color.r * 0.75f, color.g * 0.75f, color.b * 0.75f, 1});
  r.FillRoundedRect({at.x, at.y + 8, at.width, at.height - 8}, (at.height - 8) / 2, color);
  DisplayText shown = ForDisplay(text);
  r.DrawLabel({shown.visual, "bold", 46, TextAnchor::MiddleCenter, shown.rightToLeft, Color::white()},
              {at.x, at.y + 8, at.width, at.height - 8});
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

Rect Overlays::ToastBox(Vector2 size, const std::vector<Rect>& controls) {
  // The lowest place from the foot up, in steps, that covers no control.
  constexpr float kLowest = 200, kStep = 20, kHighest = 1700;
  const float width = size.x + 80, height = size.y + 44;
  for (float bottom = kLowest; bottom + height <= kHighest; bottom += kStep) {
    const Rect box{540 - width / 2, bottom, width, height};
    if (std::none_of(controls.begin(), controls.end(), [&](const Rect& c) { return Overlap(box, c); })) return box;
  }
  return {540 - width / 2, kLowest, width, height};
}

std::vector<Rect> Overlays::ShownControls() {
  std::vector<Rect> out;
  for (const DrawItem& item : LayoutLoadedScenes()) {
    if (!item.graphic || item.alpha < 0.5f || !item.object || !item.object->GetComponent<engine::Selectable>())
      continue;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = 0; i < 4; ++i) {
      const Vector2 c = item.Corner(i);
      x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
    }
    out.push_back({x0, y0, x1 - x0, y1 - y0});
  }
  return out;
}

void Overlays::Sync() {
  auto prompt = model_.prompt();
  // Compared by content, so the same prompt seen again in the next frame keeps what was typed.
  // Accept and Cancel clear the field themselves, since an equal prompt that follows would not be
  // noticed here.
  if (prompt != prompt_) field_.clear();
  prompt_ = std::move(prompt);
  alert_ = model_.alert();
}

bool Overlays::PositiveOnLeft() const {
  // Right-to-left dialogs mirror their buttons.
  return prompt_ && ForDisplay(prompt_->message + prompt_->title).rightToLeft;
}

// The one source of the dialog's geometry: Draw and Tap both use it, so buttons are hit where they
// are drawn. y grows upwards, hence the title at 1270 stands above the buttons at 680.
Overlays::DialogLayout Overlays::Layout() const {
  DialogLayout l;
  if (alert_) {
    l.panel = {80, 660, 920, 600};
    l.title = {140, 1120, 800, 90};
    l.message = {140, 860, 800, 250};
    l.positive = {340, 710, 400, 120};
    return l;
  }
  l.panel = {80, 600, 920, 800};
  l.title = {140, 1270, 800, 90};
  l.message = {140, 1060, 800, 200};
  l.field = {140, 900, 800, 120};
  Rect left{140, 680, 380, 120}, right{560, 680, 380, 120};
  l.positive = PositiveOnLeft() ? left : right;
  l.negative = PositiveOnLeft() ? right : left;
  return l;
}

void Overlays::Accept() {
  if (alert_) {
    model_.DismissAlert();
  } else if (prompt_) {
    model_.AcceptPrompt(field_);
    field_.clear();
  }
  Sync();
}

void Overlays::Cancel() {
  if (alert_) {
    model_.DismissAlert();
  } else if (prompt_) {
    model_.CancelPrompt();
    field_.clear();
  }
  Sync();
}

// A tap beside the buttons is still taken, so nothing under an open dialog reacts.
bool Overlays::Tap(Vector2 p) {
  if (!modal()) return false;
  DialogLayout l = Layout();
  if (l.positive.Contains(p))
    Accept();
  else if (!alert_ && l.negative.Contains(p))
    Cancel();
  return true;
}

bool Overlays::Key(engine::KeyCode key) {
  if (!modal()) return false;
  switch (key) {
    case engine::KeyCode::Return: Accept(); break;
    case engine::KeyCode::Escape: Cancel(); break;
    case engine::KeyCode::Backspace:
      if (!alert_ && !field_.empty()) {
        // Decoded first so that a whole code point goes; removing one byte would leave a broken
        // UTF-8 sequence.
        std::u32string letters = DecodeUtf8(field_);
        letters.pop_back();
        field_ = EncodeUtf8(letters);
      }
      break;
    default: break;
  }
  return true;
}

bool Overlays::TypeText(const std::string& utf8) {
  if (!modal()) return false;
  if (!alert_) {
    // A paste of megabytes stops at the field's bound.
    std::size_t letters = DecodeUtf8(field_).size();
    // A code point takes at most four bytes in UTF-8, so the first 4 * 501 = 2004 bytes hold at
    // least 501 of them, and a sequence split by the cut lies past the 500 that fit.
    for (char32_t c : DecodeUtf8(std::string_view(utf8).substr(0, 4 * (kFieldLetters + 1)))) {
      if (letters >= kFieldLetters) break;
      // Leaves out control characters, line breaks and tabs among them, so the field stays on one
      // line.
      if (c >= 0x20 && c != 0x7F) {
        field_ += EncodeUtf8(c);
        ++letters;
      }
    }
  }
  return true;
}

void Overlays::Draw(Renderer& r, double now, bool caretVisible) {
  const std::vector<OverlayToast> toasts = model_.toasts();
  const std::vector<Rect> controls = toasts.empty() ? std::vector<Rect>{} : ShownControls();
  for (const OverlayToast& toast : toasts) {
    float alpha = static_cast<float>(std::clamp(std::min(now - toast.shownAt, toast.expiresAt - now) / kFade, 0.0, 1.0));
    DisplayText shown = ForDisplay(engine::BoundText(toast.text, engine::kToastChars, engine::kToastLines));
    Label label{shown.visual, "default", 40, TextAnchor::MiddleCenter, shown.rightToLeft, Color::white()};
    Vector2 size = r.MeasureLabel(label, 860);
    Rect box = ToastBox(size, controls);
    Color back = kToast;
    back.a *= alpha;
    r.FillRoundedRect(box, std::min(box.height / 2, 48.0f), back);
    r.DrawLabel(label, Inset(box, 22), alpha);
  }
  if (!modal()) return;

  DialogLayout l = Layout();
  Panel(r, l.panel);
  // The dialogs' texts come from outside: they are laid out only within their bounds.
  const std::string title =
      engine::BoundText(alert_ ? alert_->title : prompt_->title, engine::kTitleChars, engine::kTitleLines);
  const std::string message =
      engine::BoundText(alert_ ? alert_->message : prompt_->message, engine::kMessageChars, engine::kMessageLines);
  DisplayText shownTitle = ForDisplay(title);
  r.DrawLabel({shownTitle.visual, "bold", 54, TextAnchor::MiddleCenter, shownTitle.rightToLeft, kInk}, l.title);
  DisplayText shownMessage = ForDisplay(message);
  r.DrawLabel({shownMessage.visual, "default", 40,
               shownMessage.rightToLeft ? TextAnchor::UpperRight : TextAnchor::UpperLeft, shownMessage.rightToLeft,
               kInk},
              l.message);

  if (alert_) {
    ButtonShape(r, l.positive, kPositive, l10n::LocalizationManager::GetTranslation("popup_ok"));
    return;
  }
  r.FillRoundedRect(l.field, 24, kFieldEdge);
  r.FillRoundedRect(Inset(l.field, 4), 20, kField);
  DisplayText typed = ForDisplay(field_);
  std::string caret = caretVisible ? "|" : "";
  std::string shown = typed.rightToLeft ? caret + typed.visual : typed.visual + caret;
  r.DrawLabel({shown, "default", 44, typed.rightToLeft ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft,
               false, kInk},
              Inset(l.field, 24));
  ButtonShape(r, l.positive, kPositive,
              engine::BoundText(prompt_->positiveButtonText, engine::kButtonChars, engine::kButtonLines));
  ButtonShape(r, l.negative, kNegative,
              engine::BoundText(prompt_->negativeButtonText, engine::kButtonChars, engine::kButtonLines));
}

}  // namespace app
