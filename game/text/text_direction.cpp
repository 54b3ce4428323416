/*
 * Answers whether text needs right-to-left shaping, from the stored language and the text's own
 * letters, and applies it.
 */
#include "game/text/text_direction.h"

#include "sdk/l10n/localization_manager.h"
#include "sdk/rtl/rtl_fix.h"

namespace lumvero {

bool InterfaceIsRightToLeft() {
  const std::string language = l10n::LocalizationManager::StoredLanguage();
  return language.empty() || language == "Persian" || language == "Fazari";
}

// The letters are tested first, so the language is read only for text without them.
bool NeedsShaping(const std::string& text) { return rtl::HasRtlScript(text) || InterfaceIsRightToLeft(); }

std::string ShapeForDisplay(const std::string& text) { return NeedsShaping(text) ? rtl::Fix(text) : text; }

}  // namespace lumvero
