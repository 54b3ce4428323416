#include "scenes/layout.h"

#include <algorithm>

#include "game/content/scene_names.h"
#include "game/screens/alert.h"
#include "game/screens/close_button.h"
#include "game/text/custom_text.h"
#include "scenes/localized.h"
#include "sdk/engine/bind.h"
#include "sdk/rtl/rtl_text_mesh.h"

namespace lumvero::scenes {

Box At(float x, float y, float w, float h) { return {.anchoredPosition = {x, y}, .sizeDelta = {w, h}}; }

// The anchors sit on the parent's corners, so sizeDelta is the difference from the parent's size:
// the insets summed and negated. Unequal insets also move the centre by half their difference.
// Fill(10, 0, 30, 0) in a parent 100 wide gives a width of 100 - 40 = 60 and a shift of -10, so
// the box runs from 10 to 70.
Box Fill(float left, float bottom, float right, float top) {
  return {.anchorMin = {0, 0},
          .anchorMax = {1, 1},
          .anchoredPosition = {(left - right) / 2, (bottom - top) / 2},
          .sizeDelta = {-(left + right), -(bottom + top)}};
}

// A null parent makes a root object, which is how the main menu gets its canvas.
engine::GameObject& Node(const std::string& name, engine::GameObject* parent, const Box& box) {
  engine::GameObject& object = engine::GameObject::Create(name, parent);
  object.transform().set_placement(box);
  return object;
}

engine::Image& Panel(const std::string& name, engine::GameObject& parent, const Box& box, engine::Color color,
                     const std::string& sprite) {
  auto& image = Node(name, &parent, box).AddComponent<engine::Image>();
  image.color = color;
  image.sprite = sprite;
  return image;
}

namespace {
// A label of kind T that taps pass through; the caller gives it its text, then its CustomText.
template <class T>
T& LabelNode(const std::string& name, engine::GameObject& parent, const Box& box, int fontSize) {
  auto& label = Node(name, &parent, box).AddComponent<T>();
  label.fontSize = fontSize;
  label.raycastTarget = false;
  return label;
}
}  // namespace

engine::Text& Label(const std::string& name, engine::GameObject& parent, const Box& box, const std::string& text,
                    int fontSize) {
  auto& label = LabelNode<engine::Text>(name, parent, box, fontSize);
  label.text = text;
  label.gameObject().AddComponent<CustomText>();
  return label;
}

engine::Text& RtlLabel(const std::string& name, engine::GameObject& parent, const Box& box, const std::string& text,
                       int fontSize) {
  // The text goes in through the mesh's SetText, where Label assigns the text field. The caller
  // gets a plain engine::Text&, so replacing the text later means casting back to the mesh first.
  auto& label = LabelNode<rtl::RtlTextMesh>(name, parent, box, fontSize);
  label.SetText(text);
  label.gameObject().AddComponent<CustomText>();
  return label;
}

namespace {
// Whether text holds a letter of the Arabic block (UTF-8 lead bytes D8 to DB).
bool HasArabicLetters(const std::string& text) {
  // The bytes must be unsigned: as signed chars they would be negative and never fall in the
  // range. Continuation bytes lie between 80 and BF, so they cannot be mistaken for a lead byte.
  // "باشه" begins with D8 and matches at once; "x5" is 78 35 and does not.
  for (unsigned char c : text)
    if (c >= 0xD8 && c <= 0xDB) return true;
  return false;
}
}  // namespace

Box CaptionBox(const Box& button) {
  // The button art's diamonds sit within the outer sixth of its width.
  const float side = std::max(8.0f, button.sizeDelta.x * 0.17f);
  return Fill(side, 8, side, 8);
}

engine::Button& MakeButton(const std::string& name, engine::GameObject& parent, const Box& box,
                           const std::string& caption, std::function<void()> onClick) {
  engine::GameObject& object = Node(name, &parent, box);
  object.AddComponent<engine::Image>().sprite = "ui/button";
  auto& button = object.AddComponent<engine::Button>();
  if (HasArabicLetters(caption))
    RtlLabel("Caption", object, CaptionBox(box), caption, 40);
  else if (!caption.empty())
    Label("Caption", object, CaptionBox(box), caption, 40);  // "x5" keeps its Latin digit
  if (onClick) button.onClick.AddListener(std::move(onClick));
  return button;
}

engine::Button& IconButton(const std::string& name, engine::GameObject& parent, const Box& box,
                           const std::string& sprite, std::function<void()> onClick) {
  engine::GameObject& object = Node(name, &parent, box);
  auto& image = object.AddComponent<engine::Image>();
  image.sprite = sprite;
  image.preserveAspect = true;
  auto& button = object.AddComponent<engine::Button>();
  if (onClick) button.onClick.AddListener(std::move(onClick));
  return button;
}

engine::Animator& Animate(engine::GameObject& object, std::shared_ptr<const engine::AnimatorController> controller) {
  auto& animator = object.AddComponent<engine::Animator>();
  animator.controller = std::move(controller);
  return animator;
}

Alert& Popup(const std::string& name, engine::GameObject& parent, const std::string& title,
             const std::string& content) {
  // The paper inside the frame's border spans about 750 x 840.
  auto [root, fade, alert, frame] = Dialog<Alert>(name, parent, {900, 1000});
  alert.titleText = RtlLabel("Title", frame, At(0, 340, 700, 110), title, 56).GetComponent<CustomText>();
  alert.contentText = RtlLabel("Content", frame, At(0, 30, 680, 480), content, 40).GetComponent<CustomText>();

  auto& close = MakeButton("CloseButton", frame, At(0, -320, 320, 120), "باشه",
                           engine::Bind(fade, &engine::Animator::SetTrigger, kCloseTrigger));
  alert.closeButton = &close.gameObject().AddComponent<CloseButton>();
  if (engine::GameObject* caption = close.gameObject().FindChild("Caption")) ShowTerm(*caption, "popup_ok");
  return alert;
}

engine::Button& SwitchPages(engine::Button& button, Alert& from, Alert& to) {
  button.onClick.AddListener(from, &Alert::Close);
  button.onClick.AddListener(to, &Alert::Show);
  return button;
}

namespace controllers {

namespace {
// The controller is filled in while still mutable and returned as pointer to const, so objects
// sharing it cannot change each other's rules.
std::shared_ptr<const engine::AnimatorController> Make(std::string name, std::vector<engine::AnimatorRule> rules,
                                                       bool startHidden) {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->name = std::move(name);
  controller->rules = std::move(rules);
  controller->startHidden = startHidden;
  return controller;
}

engine::Tween Kind(engine::TweenKind kind, float duration = 0.3f) {
  engine::Tween tween;
  tween.kind = kind;
  tween.duration = duration;
  return tween;
}

engine::Tween Looping(engine::TweenKind kind, float duration, float amount) {
  engine::Tween tween = Kind(kind, duration);
  tween.loop = true;
  tween.amount = amount;
  return tween;
}
}  // namespace

std::shared_ptr<const engine::AnimatorController> Popup() {
  static const auto controller =
      Make("Popup",
           {{kActionTrigger, 1, Kind(engine::TweenKind::FadeIn)}, {kCloseTrigger, 1, Kind(engine::TweenKind::FadeOut)}},
           true);
  return controller;
}

std::shared_ptr<const engine::AnimatorController> Page(bool startHidden) {
  static const auto hidden = Make(
      "Page",
      {{kOpenBool, 1, Kind(engine::TweenKind::SlideIn, 0.5f)}, {kOpenBool, 0, Kind(engine::TweenKind::SlideOut, 0.5f)}},
      true);
  static const auto shown = Make(
      "Page",
      {{kOpenBool, 1, Kind(engine::TweenKind::SlideIn, 0.5f)}, {kOpenBool, 0, Kind(engine::TweenKind::SlideOut, 0.5f)}},
      false);
  return startHidden ? hidden : shown;
}

std::shared_ptr<const engine::AnimatorController> QuestionPanel() {
  static const auto controller = Make("QuestionPanel",
                                      {{kOpenBool, 1, Kind(engine::TweenKind::SlideIn, 0.4f)},
                                       {kOpenBool, 0, Kind(engine::TweenKind::SlideOut, 0.4f)},
                                       {kHelpTrigger, 1, Kind(engine::TweenKind::Pulse, 0.6f)}},
                                      false);
  return controller;
}

std::shared_ptr<const engine::AnimatorController> PulseWhileOpen() {
  static const auto controller = Make(
      "PulseWhileOpen",
      {{kOpenBool, 1, Looping(engine::TweenKind::Pulse, 0.25f, 0.08f)}, {kOpenBool, 0, Kind(engine::TweenKind::Show)}},
      false);
  return controller;
}

std::shared_ptr<const engine::AnimatorController> TalkingHead(const std::string& sprite) {
  engine::Tween talk = Looping(engine::TweenKind::Pulse, 0.3f, 0.03f);
  talk.frames = {sprite + "_open", sprite};
  return Make("TalkingHead", {{kOpenBool, 1, talk}, {kOpenBool, 0, Kind(engine::TweenKind::Show)}}, false);
}

std::shared_ptr<const engine::AnimatorController> Slot() {
  engine::Tween error = Kind(engine::TweenKind::Shake, 0.5f);
  error.frames = {"ui/slot_error", "ui/slot_error", "ui/slot_error", "ui/slot"};
  engine::Tween success = Kind(engine::TweenKind::Pulse, 0.5f);
  success.frames = {"ui/slot_success"};
  static const auto controller = Make("Slot", {{kErrorTrigger, 1, error}, {kSuccessTrigger, 1, success}}, false);
  return controller;
}

std::shared_ptr<const engine::AnimatorController> PulseOnAction() {
  static const auto controller =
      Make("PulseOnAction", {{kActionTrigger, 1, Kind(engine::TweenKind::Pulse, 0.6f)}}, false);
  return controller;
}

std::shared_ptr<const engine::AnimatorController> CoinCollect() {
  static const auto controller = Make("CoinCollect", {{kCoinTrigger, 1, Kind(engine::TweenKind::FadeOut, 1.0f)}}, true);
  return controller;
}

}  // namespace controllers

}  // namespace lumvero::scenes
