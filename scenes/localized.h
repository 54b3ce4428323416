#pragma once
// Localised labels of the scenes built in code: a label shows a term of the term table in the
// current language, follows every language change, and switches its font with the language.
#include <optional>
#include <string>
#include <vector>

#include "game/screens/menu_tutorial.h"
#include "scenes/layout.h"
#include "sdk/engine/event.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/ui.h"

namespace lumvero {
class Alert;
}

namespace lumvero::scenes {

// Font names the front end knows: Arabic-script faces first, or Latin ones first.
inline constexpr const char* kRtlFont = "rtl";
inline constexpr const char* kLtrFont = "ltr";

// Puts the term on the label of `object` (plain or right-to-left mesh) and a font switch beside it.
void ShowTerm(engine::GameObject& object, const std::string& term);
// A plain label showing a term.
engine::Text& TermLabel(const std::string& name, engine::GameObject& parent, const Box& box, const std::string& term,
                        int fontSize = 48);
// A button whose caption shows a term.
engine::Button& TermButton(const std::string& name, engine::GameObject& parent, const Box& box,
                           const std::string& term, std::function<void()> onClick = {});
// The popup's title, body and close caption show these terms (an empty term leaves its label).
void LocalizePopup(Alert& popup, const std::string& titleTerm, const std::string& contentTerm);
// A font switch (FontHandler) on every label under `root` that has none yet.
void AddFontSwitches(engine::GameObject& root);

// Places an object where reading order puts it: at its x as laid out (for a right-to-left
// language) or mirrored around its parent's middle (left to right), following every change of
// language. A label's alignment mirrors with it.
class ReadingOrder : public engine::Component {
 public:
  float rightToLeftX = 0;

  void Apply();
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::ScopedListener<> listener_;
  std::optional<engine::TextAnchor> rightToLeftAlignment_;
};
// Lays the object out for reading order from its present x.
ReadingOrder& InReadingOrder(engine::GameObject& object);

// Keeps a tutorial group's tips in the current language: item i shows terms[i].
class TutorialTips : public engine::Component {
 public:
  engine::Ref<MenuTutorial> tutorial;
  std::string groupKey;
  std::vector<std::string> terms;

  void Translate();
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::ScopedListener<> listener_;
};

}  // namespace lumvero::scenes
