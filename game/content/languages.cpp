/*
 * Translates between language names, codes and card languages. An unknown name falls back to faz,
 * but an unknown code gives no value.
 */
#include "game/content/languages.h"

#include "sdk/l10n/localization_manager.h"

namespace lumvero {

Languages LanguageFromName(std::string_view name) {
  if (name == "Persian") return Languages::fa;
  if (name == "Azerbaijani") return Languages::az;
  if (name == "Turkish") return Languages::tr;
  if (name == "English") return Languages::en;
  return Languages::faz;
}

Languages CurrentCardLanguage() { return LanguageFromName(l10n::LocalizationManager::StoredLanguage()); }

std::string LanguageCode(Languages language) {
  switch (language) {
    case Languages::faz: return "faz";
    case Languages::fa: return "fa";
    case Languages::az: return "az";
    case Languages::tr: return "tr";
    case Languages::en: return "en";
  }
  // Reached only by a value outside the enumerators, such as one cast from a number.
  return "faz";
}

std::optional<Languages> LanguageFromCode(std::string_view code) {
  // Searches through LanguageCode, so both directions share one table. The match is exact: "FA"
  // finds nothing.
  for (Languages l : kAllLanguages)
    if (LanguageCode(l) == code) return l;
  return std::nullopt;
}

}  // namespace lumvero
