#pragma once
// LanguageChooser: beside a set-language component of the localisation service. When it starts
// it plays the "Action" trigger of the animators on and below its object and applies the
// configured language; OnChangeLanguage brings every active FontHandler to the current language.
#include "sdk/engine/core/game_object.h"

namespace lumvero {

class LanguageChooser : public engine::Component {
 public:
  void Start() override;
  // Wired to the control that changes the language; runs after the language is current.
  void OnChangeLanguage();
};

}  // namespace lumvero
