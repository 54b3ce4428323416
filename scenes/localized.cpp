#include "scenes/localized.h"

#include "game/screens/alert.h"
#include "game/text/font_handler.h"
#include "game/text/text_direction.h"
#include "sdk/l10n/localization_manager.h"
#include "sdk/l10n/localize.h"
#include "sdk/rtl/rtl_text_mesh.h"

namespace lumvero::scenes {

namespace {

// Leaves objects that have a switch or no label alone, so a tree can be walked repeatedly. Meshes
// are engine::Text too, hence the separate test for them.
void AddFontSwitch(engine::GameObject& object) {
  if (object.GetComponent<FontHandler>() || !object.GetComponent<engine::Text>()) return;
  if (object.GetComponent<rtl::RtlTextMesh>()) return;  // meshes take RTLFontHandler
  auto& fonts = object.AddComponent<FontHandler>();
  fonts.rtl = kRtlFont;
  fonts.ltr = kLtrFont;
}

void AddMeshFontSwitch(engine::GameObject& object) {
  if (object.GetComponent<RTLFontHandler>() || !object.GetComponent<rtl::RtlTextMesh>()) return;
  auto& fonts = object.AddComponent<RTLFontHandler>();
  fonts.rtl = kRtlFont;
  fonts.ltr = kLtrFont;
}

}  // namespace

// An existing Localize is reused, so a second call replaces the term.
void ShowTerm(engine::GameObject& object, const std::string& term) {
  auto* localize = object.GetComponent<l10n::Localize>();
  if (!localize) localize = &object.AddComponent<l10n::Localize>();
  localize->SetTerm(term);
  AddFontSwitch(object);
  AddMeshFontSwitch(object);
}

engine::Text& TermLabel(const std::string& name, engine::GameObject& parent, const Box& box, const std::string& term,
                        int fontSize) {
  engine::Text& label = Label(name, parent, box, "", fontSize);
  ShowTerm(label.gameObject(), term);
  return label;
}

engine::Button& TermButton(const std::string& name, engine::GameObject& parent, const Box& box,
                           const std::string& term, std::function<void()> onClick) {
  engine::Button& button = MakeButton(name, parent, box, "", std::move(onClick));
  engine::Text& caption = TermLabel("Caption", button.gameObject(), CaptionBox(box), term, 40);
  // Latin captions run wider than Persian ones at one size.
  if (auto* fonts = caption.GetComponent<FontHandler>()) {
    fonts->resizeable = true;
    fonts->ltrRatio = 0.8f;
  }
  return button;
}

// Finds the labels by the names Popup gave them and skips missing ones. The close caption is set
// to "popup_ok" whatever it showed before.
void LocalizePopup(Alert& popup, const std::string& titleTerm, const std::string& contentTerm) {
  engine::GameObject* frame = popup.gameObject().FindChild("Frame");
  if (!frame) return;
  if (engine::GameObject* title = frame->FindChild("Title"); title && !titleTerm.empty()) ShowTerm(*title, titleTerm);
  if (engine::GameObject* content = frame->FindChild("Content"); content && !contentTerm.empty())
    ShowTerm(*content, contentTerm);
  if (engine::GameObject* close = frame->FindChild("CloseButton"))
    if (engine::GameObject* caption = close->FindChild("Caption")) ShowTerm(*caption, "popup_ok");
}

void AddFontSwitches(engine::GameObject& root) {
  AddFontSwitch(root);
  AddMeshFontSwitch(root);
  for (auto& child : root.children()) AddFontSwitches(*child);
}

namespace {
engine::TextAnchor Mirrored(engine::TextAnchor a) {
  using A = engine::TextAnchor;
  switch (a) {
    case A::UpperLeft: return A::UpperRight;
    case A::UpperRight: return A::UpperLeft;
    case A::MiddleLeft: return A::MiddleRight;
    case A::MiddleRight: return A::MiddleLeft;
    case A::LowerLeft: return A::LowerRight;
    case A::LowerRight: return A::LowerLeft;
    default: return a;
  }
}
}  // namespace

void ReadingOrder::Apply() {
  const bool rightToLeft = InterfaceIsRightToLeft();
  transform().anchoredPosition.x = rightToLeft ? rightToLeftX : -rightToLeftX;
  if (auto* label = GetComponent<engine::Text>()) {
    if (!rightToLeftAlignment_) rightToLeftAlignment_ = label->alignment;
    label->alignment = rightToLeft ? *rightToLeftAlignment_ : Mirrored(*rightToLeftAlignment_);
  }
}

void ReadingOrder::OnEnable() {
  listener_ = engine::ScopedListener<>(l10n::LocalizationManager::OnLanguageChanged(), [this] { Apply(); });
  Apply();
}

void ReadingOrder::OnDisable() { listener_.Release(); }

ReadingOrder& InReadingOrder(engine::GameObject& object) {
  auto& order = object.AddComponent<ReadingOrder>();
  order.rightToLeftX = object.transform().anchoredPosition.x;
  order.Apply();
  return order;
}

// Items and terms pair up by index, and the shorter list ends the loop: with three items and two
// terms the third keeps its text.
void TutorialTips::Translate() {
  if (!tutorial) return;
  for (MenuTutorial::Help& group : tutorial->helps) {
    if (group.key != groupKey || !group.items) continue;
    for (std::size_t i = 0; i < group.items->size() && i < terms.size(); ++i)
      (*group.items)[i].text = l10n::LocalizationManager::GetTranslation(terms[i]);
  }
}

// Translates at once as well, because a language change while disabled went unheard.
void TutorialTips::OnEnable() {
  listener_ = engine::ScopedListener<>(l10n::LocalizationManager::OnLanguageChanged(), [this] { Translate(); });
  Translate();
}

void TutorialTips::OnDisable() { listener_.Release(); }

}  // namespace lumvero::scenes
