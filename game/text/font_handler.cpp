/*
 * Picks a font, and for plain labels a size, from the current language. FontHandler can be run
 * again through UpdateFont when the language changes, while RTLFontHandler chooses once, in Start,
 * and has no method to refresh later.
 */
#include "game/text/font_handler.h"

#include "sdk/engine/prefs.h"
#include "sdk/l10n/localization_manager.h"

namespace lumvero {

void FontHandler::Start() {
  if (!text) text = GetComponent<engine::Text>();
  if (!text) return;
  // Must come before UpdateFont, which overwrites the label's size.
  fontDefaultSize = text->fontSize;
  UpdateFont();
}

void FontHandler::UpdateFont() {
  engine::Text* label = text.get();
  if (!label) return;
  const std::string language = l10n::LocalizationManager::StoredLanguage();
  float ratio;
  if (language == "Persian" || language == "Fazari") {
    label->font = rtl;
    ratio = rtlRatio;
  } else if (language == "Azerbaijani" || language == "Turkish" || language == "English") {
    label->font = ltr;
    ratio = ltrRatio;
  } else {
    return;
  }
  // Scales from the size kept at Start, not the current one, so repeated language changes do not
  // add up. The cast drops the fraction: 1.25 x 50 gives 62.
  if (resizeable) label->fontSize = static_cast<int>(ratio * static_cast<float>(fontDefaultSize));
}

void RTLFontHandler::Start() {
  if (!text) text = GetComponent<rtl::RtlTextMesh>();
  if (!text) return;
  const std::string language = engine::PlayerPrefs::GetString("language", "");
  if (language == "fa" || language == "faz")
    text->font = rtl;
  else if (language == "az" || language == "tr" || language == "en")
    text->font = ltr;
}

}  // namespace lumvero
