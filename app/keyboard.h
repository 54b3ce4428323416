#pragma once
// The keyboard plays as the keypad: a typed letter presses the first keypad button that shows
// it, Backspace takes back the last filled answer slot. Keypad buttons are engine Buttons whose
// label (a Text on the button or below it) holds one letter; answer slots are Buttons on objects
// tagged kEmptySlotTag (filled when their label shows a letter) or kFilledSlotTag. Keys go where
// taps go: a button that an open window covers (a tap on it would land on the window) is never
// pressed by a key.
#include <string>

#include "sdk/engine/ui.h"
#include "sdk/rtl/unicode.h"

namespace app {

inline constexpr const char* kFilledSlotTag = "AnswerSlotFilled";
inline constexpr const char* kEmptySlotTag = "AnswerSlot";  // letters never press slots of either tag

// The letter a Latin key types on the standard Persian (ISIRI 9147) layout, U+0000 for none.
char32_t PersianLetterForKey(char32_t latin);
// A presentation form (FB50-FDFF, FE70-FEFF) back to its letter; the Arabic forms of yeh and kaf
// to the Persian ones; everything else as it is.
char32_t BaseLetter(char32_t c);

// The first active interactable button, in tree order, that a tap could reach, that is no answer
// slot and whose label is this letter: as typed, then as the Persian layout reads the key, then in
// the other case.
engine::Button* FindKeypadButton(char32_t typed);
// The filled answer slot (an active interactable button that a tap could reach) that comes last
// in tree order.
engine::Button* FindLastFilledSlot();

// Presses the matching keypad button for every letter of the text; returns how many pressed.
int PressKeypadLetters(const std::string& utf8);
// Clicks the last filled slot; returns whether there was one.
bool TakeBackLastLetter();

// UTF-8 helpers shared by the front end.
using rtl::DecodeUtf8;
using rtl::EncodeUtf8;
inline std::string EncodeUtf8(char32_t c) { return rtl::EncodeUtf8(std::u32string_view(&c, 1)); }

}  // namespace app
