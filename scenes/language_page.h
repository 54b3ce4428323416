#pragma once
// The language page: a popup with one button per language, each language's name written in that
// language. A tap makes the language current at once: localised labels and font switches follow
// at once, and `afterChange` lets the scene follow too (the play scene replays its level so the
// card, its direction and its slots follow).
#include <functional>
#include <string>
#include <vector>

#include "sdk/engine/core/game_object.h"
#include "sdk/engine/ui.h"

namespace lumvero {
class Alert;
}

namespace lumvero::scenes {

struct LanguageOption {
  const char* language;    // the stored language name
  const char* nativeName;  // the button's caption
  const char* code;        // the "language" preference (card language code)
};
// Persian, Fazari, Azerbaijani, Turkish and English, in that order.
const std::vector<LanguageOption>& LanguageOptions();

// The preference the right-to-left meshes' font switches and the no-internet toast read.
inline constexpr const char* kLanguageCodePreference = "language";

// The page ("LanguagePage") under `popups`; its buttons are "Language_<name>".
Alert& AddLanguagePage(engine::GameObject& popups, std::function<void()> afterChange = {});
// A "LanguageButton" on a settings window that opens the page.
engine::Button& AddLanguageButton(Alert& settings, Alert& page);
// The settings window in full: its captions localised, the sound switches, the look switches
// and the language button with its page (made under `popups`, which it returns).
Alert& CompleteSettings(Alert& settings, engine::GameObject& popups, std::function<void()> afterChange = {});

}  // namespace lumvero::scenes
