#include "game/play/answer.h"

#include "game/content/utf16.h"
#include "game/progress/utility.h"
#include "game/text/custom_text.h"
#include "sdk/l10n/localization_manager.h"
#include "sdk/rtl/rtl_fix.h"

namespace lumvero {

void Answer::SetAnswer(const std::u16string& answer) {
  std::string text = ToUtf8(answer);
  // The script test covers a right-to-left answer shown while the language itself runs left to
  // right.
  if (Utility().IsRTL() || rtl::HasRtlScript(text)) text = rtl::Fix(text);
  if (answerText) answerText->SetText(text);
}

void Answer::SetHeader(const std::string& header) {
  // "Level 7" as the language writes it, the number in its place.
  const l10n::Parameters level{{"LEVEL", header}};
  l10n::TranslateOptions options;
  options.fixForRTL = true;
  options.keepNumbers = true;
  options.parameters = &level;
  if (headerText) headerText->SetText(l10n::LocalizationManager::GetTranslation("level_x", options));
}

}  // namespace lumvero
