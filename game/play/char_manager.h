#pragma once
// CharManager: one keypad button or one answer slot: a button with a one-letter label and,
// optionally, an animator with the triggers "error" and "success". A slot's LetterSlot follows
// its letter.
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/ui.h"

namespace lumvero {

class CharManager : public engine::Component {
 public:
  engine::Ref<engine::Text> textBox;  // set in the template

  void SetChar(char16_t myChar);
  void CharClear();
  void ErrorMode();
  void WinMode();
};

}  // namespace lumvero
