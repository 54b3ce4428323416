#pragma once
// The keyboard plays as the keypad: a typed letter presses the first key (a Button with a
// KeyLetter) that types it, Backspace takes back the last filled slot (a Button with a LetterSlot
// that is filled). Keys go where taps go: a button that an open window covers (a tap on it would
// land on the window) is never pressed by a key.
#include <string>

#include "sdk/engine/ui.h"
#include "sdk/rtl/unicode.h"

namespace app {

// The letter a Latin key types on the standard Persian (ISIRI 9147) layout, U+0000 for none.
char32_t PersianLetterForKey(char32_t latin);

// The first interactable key, in tree order, that a tap could reach and that types this letter:
// as typed, then in the other case, then as the Persian layout reads the key.
engine::Button* FindKeypadButton(char32_t typed);
// The interactable filled slot, that a tap could reach, that comes last in tree order.
engine::Button* FindLastFilledSlot();

// Presses the matching key for every letter of the text, from one layout; returns how many
// pressed.
int PressKeypadLetters(const std::string& utf8);
// Clicks the last filled slot; returns whether there was one.
bool TakeBackLastLetter();

// UTF-8 helpers shared by the front end.
using rtl::DecodeUtf8;
using rtl::EncodeUtf8;
inline std::string EncodeUtf8(char32_t c) { return rtl::EncodeUtf8(std::u32string_view(&c, 1)); }

}  // namespace app
