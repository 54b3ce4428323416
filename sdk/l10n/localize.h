#pragma once
// Localised labels: Localize keeps the label beside it showing its term in the current language,
// now and after each language change; LocalizationParams holds the named parameters that the
// labels and translations of its object put into their texts.
#include <string>

#include "sdk/engine/event.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/l10n/localization_manager.h"

namespace l10n {

class LocalizationParams : public engine::Component {
 public:
  void ClearParameters();
  // Sets a value and refreshes the localised labels of this object.
  void SetParameterValue(const std::string& name, const std::string& value);
  std::string GetParameterValue(const std::string& name) const;  // empty when unset
  const Parameters& parameters() const { return parameters_; }

 private:
  Parameters parameters_;
};

class Localize : public engine::Component {
 public:
  std::string term;        // set in the scene
  bool fixForRTL = true;   // a plain label draws what it is given, so right-to-left text is shaped
  bool keepNumbers = false;

  void SetTerm(const std::string& newTerm);
  // Shows the term's text on the label beside it (a right-to-left text mesh shapes it itself).
  void OnLocalize();

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::ScopedListener<> listener_;
};

// Applies a configured language: makes it the current language of the service.
class SetLanguage : public engine::Component {
 public:
  std::string language;  // set in the scene
  void ApplyLanguage();
};

}  // namespace l10n
