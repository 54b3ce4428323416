#pragma once
// Keypads made from an answer: every distinct letter of the answer once, plus decoy letters of
// the same script (first those that look like the answer's letters, rare letters last), in an
// order drawn from a seed. The same answer, count and seed always give the
// same keypad.
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/content/languages.h"

namespace lumvero::tools {

// The letters a card's keypad may hold, by the language and script of its text.
enum class Alphabet { kPersian, kAzerbaijaniPersian, kAzerbaijaniLatin, kTurkish, kEnglish };
std::u16string_view LettersOf(Alphabet alphabet);
// The alphabet of a multi-language card's text in a language.
Alphabet AlphabetOf(Languages language);

// answer: the letters to type (spaces included when they are slots); decoys: letters to add,
// fewer when the alphabet runs out. Without an alphabet, the decoys come from the answer's script.
std::vector<char16_t> MakeKeypad(const std::vector<char16_t>& answer, int decoys, std::uint32_t seed);
std::vector<char16_t> MakeKeypad(const std::vector<char16_t>& answer, int decoys, std::uint32_t seed,
                                 Alphabet alphabet);

}  // namespace lumvero::tools
