/*
 * Builds the language window and finishes a settings window so that it leads there. A tap on a
 * language applies it, stores its code, wakes that button's chooser and then runs the caller's
 * callback. The tap does not tint the buttons itself: a component on the frame listens for the
 * language change and recolours them. One option table feeds both the buttons and the tint.
 */
#include "scenes/language_page.h"

#include "game/screens/alert.h"
#include "game/text/language_chooser.h"
#include "game/text/rtl_text.h"
#include "sdk/rtl/rtl_fix.h"
#include "scenes/display_switches.h"
#include "scenes/layout.h"
#include "scenes/localized.h"
#include "sdk/engine/bind.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/ui.h"
#include "sdk/l10n/localization_manager.h"
#include "sdk/l10n/localize.h"

namespace lumvero::scenes {

namespace {

constexpr engine::Color kChosen{1, 0.82f, 0.35f, 1};
constexpr engine::Color kOther = engine::Color::white();

// The chosen language's button is tinted.
void MarkChosen(engine::GameObject& frame) {
  // Buttons are found by the name AddLanguagePage gives them, "Language_" plus the option's
  // language, so both places must build it alike; a button that is not found is skipped and keeps
  // its colour.
  const std::string current = l10n::LocalizationManager::CurrentLanguage();
  for (const LanguageOption& option : LanguageOptions())
    if (engine::GameObject* button = frame.FindChild(std::string("Language_") + option.language))
      if (auto* image = button->GetComponent<engine::Image>()) image->color = current == option.language ? kChosen : kOther;
}

// Keeps the marks right when the language changes by any way.
class LanguageMarks : public engine::Component {
 public:
  void OnEnable() override {
    listener_ = engine::ScopedListener<>(l10n::LocalizationManager::OnLanguageChanged(), [this] { MarkChosen(gameObject()); });
    // Marks at once as well, because a change made while this component was disabled reached no
    // listener.
    MarkChosen(gameObject());
  }
  // The listener captures this component, so it is dropped here and made again by OnEnable.
  void OnDisable() override { listener_.Release(); }

 private:
  engine::ScopedListener<> listener_;
};

}  // namespace

// The order here is the order of the buttons from top to bottom. The language field is compared
// with the current language, while the code field goes into the preferences.
const std::vector<LanguageOption>& LanguageOptions() {
  static const std::vector<LanguageOption> options{{"Persian", "فارسی", "fa"},
                                                   {"Fazari", "آذربایجانجا", "faz"},
                                                   {"Azerbaijani", "Azərbaycanca", "az"},
                                                   {"Turkish", "Türkçe", "tr"},
                                                   {"English", "English", "en"}};
  return options;
}

Alert& AddLanguagePage(engine::GameObject& popups, std::function<void()> afterChange) {
  Alert& page = Popup("LanguagePage", popups, "", "");
  LocalizePopup(page, "language_title", "");
  engine::GameObject& frame = page.gameObject().Child("Frame");
  frame.AddComponent<LanguageMarks>();

  // Buttons 92 high at steps of 105 leave gaps of 13: the five centres run 230, 125, 20, -85 and
  // -190.
  float y = 230;
  for (const LanguageOption& option : LanguageOptions()) {
    engine::Button& button = MakeButton(std::string("Language_") + option.language, frame, At(0, y, 520, 92), "");
    // The name is the same in every language: a Persian-script one is kept shaped on its label.
    engine::Text& caption = Label("Caption", button.gameObject(), Fill(8, 8, 8, 8), option.nativeName, 40);
    if (rtl::HasRtlScript(option.nativeName)) caption.gameObject().AddComponent<RtlText>().rtlText = option.nativeName;
    // The chooser waits, inactive, beside its set-language component: started, it would apply
    // its language on its own, so it starts when its button is first tapped.
    engine::GameObject& chooserObject = Node("Chooser", &button.gameObject(), Fill());
    // Switched off before the components are added, so neither can start while it is being set up.
    chooserObject.SetActive(false);
    auto& setLanguage = chooserObject.AddComponent<l10n::SetLanguage>();
    setLanguage.language = option.language;
    auto& chooser = chooserObject.AddComponent<LanguageChooser>();
    const std::string code = option.code;
    // The callback runs last because it may reload the scene, and the rebuilt scene has to find
    // the new language already applied and its code stored.
    auto choose = [code, afterChange](LanguageChooser& c, l10n::SetLanguage& set) {
      set.ApplyLanguage();
      engine::PlayerPrefs::SetString(kLanguageCodePreference, code);
      c.gameObject().SetActive(true);
      c.OnChangeLanguage();
      if (afterChange) afterChange();
    };
    button.onClick.AddListener(engine::Bind(chooser, choose, setLanguage));
    y -= 105;
  }
  return page;
}

engine::Button& AddLanguageButton(Alert& settings, Alert& page) {
  engine::GameObject& frame = settings.gameObject().Child("Frame");
  return SwitchPages(TermButton("LanguageButton", frame, At(0, -180, 420, 100), "settings_language"), settings, page);
}

}  // namespace lumvero::scenes

namespace lumvero::scenes {

// Call this after the sound switches are added: they and their captions are looked up by name, and
// one that is missing is passed over silently, keeping its old place and text.
Alert& CompleteSettings(Alert& settings, engine::GameObject& popups, std::function<void()> afterChange) {
  LocalizePopup(settings, "settings_title", "");
  engine::GameObject& frame = settings.gameObject().Child("Frame");
  // The sound switches move up to make room for the look switches and the language button.
  if (engine::GameObject* sounds = frame.FindChild("Switches")) sounds->transform().anchoredPosition.y = 150;
  const char* captions[][2] = {{"MusicSwitchCaption", "settings_music"},
                               {"SfxSwitchCaption", "settings_sfx"},
                               {"VoiceSwitchCaption", "settings_voice"},
                               {"TeasingSwitchCaption", "settings_teasing"}};
  for (const auto& [name, term] : captions)
    if (engine::GameObject* caption = frame.FindChild(name)) ShowTerm(*caption, term);
  // These rows stand at y -45, between the sound switches at 150 and the language button at -180.
  AddDisplaySwitches(settings);
  Alert& page = AddLanguagePage(popups, std::move(afterChange));
  AddLanguageButton(settings, page);
  return page;
}

}  // namespace lumvero::scenes
