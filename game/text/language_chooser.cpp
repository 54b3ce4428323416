#include "game/text/language_chooser.h"

#include "game/content/scene_names.h"
#include "game/text/font_handler.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/core/scene.h"
#include "sdk/l10n/localize.h"

namespace lumvero {

void LanguageChooser::Start() {
  for (engine::Animator* animator : GetComponentsInChildren<engine::Animator>(false))
    if (animator->isActiveAndEnabled()) animator->SetTrigger(kActionTrigger);
  if (auto* setLanguage = GetComponent<l10n::SetLanguage>())
    setLanguage->ApplyLanguage();
  else
    engine::Debug::LogWarning("LanguageChooser on " + gameObject().name() + " has no SetLanguage beside it");
}

void LanguageChooser::OnChangeLanguage() {
  // Each handler reads the stored language again for itself. RTLFontHandler is a separate type and
  // is not reached by this search.
  for (FontHandler* handler : engine::FindObjectsOfType<FontHandler>())
    if (handler->isActiveAndEnabled()) handler->UpdateFont();
}

}  // namespace lumvero
