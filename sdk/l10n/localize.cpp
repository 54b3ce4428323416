#include "sdk/l10n/localize.h"

#include "sdk/engine/core/log.h"
#include "sdk/engine/ui.h"
#include "sdk/rtl/rtl_fix.h"
#include "sdk/rtl/rtl_text_mesh.h"

namespace l10n {

void LocalizationParams::ClearParameters() { parameters_.clear(); }

void LocalizationParams::SetParameterValue(const std::string& name, const std::string& value) {
  parameters_[name] = value;
  for (Localize* label : gameObject().GetComponents<Localize>()) label->OnLocalize();
}

std::string LocalizationParams::GetParameterValue(const std::string& name) const {
  auto it = parameters_.find(name);
  return it == parameters_.end() ? std::string() : it->second;
}

void Localize::SetTerm(const std::string& newTerm) {
  term = newTerm;
  OnLocalize();
}

void Localize::OnLocalize() {
  // An empty or unknown term leaves the label's present text alone.
  if (term.empty()) return;
  if (!LocalizationManager::HasTerm(term)) {
    engine::Debug::LogWarning("l10n: " + gameObject().name() + " shows the unknown term \"" + term + "\"");
    return;
  }
  auto* params = GetComponent<LocalizationParams>();
  TranslateOptions options;
  options.parameters = params ? &params->parameters() : nullptr;
  options.keepNumbers = keepNumbers;
  if (auto* mesh = GetComponent<rtl::RtlTextMesh>()) {
    const std::string text = LocalizationManager::GetTranslation(term, options);
    // Latin text of a left-to-right language keeps its order, punctuation and digits.
    if (!LocalizationManager::IsRightToLeft(LocalizationManager::CurrentLanguage()) && !rtl::HasRtlScript(text))
      mesh->SetUnshaped(text);
    else
      mesh->SetText(text);
  } else if (auto* label = GetComponent<engine::Text>()) {
    // Set on this branch because a mesh shapes in SetText, and shaping the same text twice would
    // reorder it again.
    options.fixForRTL = fixForRTL;
    label->text = LocalizationManager::GetTranslation(term, options);
  }
}

void Localize::OnEnable() {
  listener_ = engine::ScopedListener<>(LocalizationManager::OnLanguageChanged(), [this] { OnLocalize(); });
  // Catches up with a language change made while the component was disabled and not listening.
  OnLocalize();
}

void Localize::OnDisable() { listener_.Release(); }

void SetLanguage::ApplyLanguage() { LocalizationManager::SetCurrentLanguage(language); }

}  // namespace l10n
