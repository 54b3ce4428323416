#pragma once
// What a hardware keyboard needs to know of an on-screen letter pad, apart from how it is drawn:
// the letter a key types and whether a slot holds a letter. The front end presses keys and takes
// back slots by these, never by reading their labels (which show shaped text).
#include "sdk/engine/core/game_object.h"

namespace engine {

// On a key button: the one letter it types, as the text holds it (unshaped); U+0000 for none.
class KeyLetter : public Component {
 public:
  char32_t letter = 0;
};

// On a slot button that a key fills: whether it holds a letter now.
class LetterSlot : public Component {
 public:
  bool filled = false;
};

}  // namespace engine
