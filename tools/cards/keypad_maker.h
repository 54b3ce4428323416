#pragma once
// Keypads made from an answer: every distinct letter of the answer once, plus decoy letters of
// the same script (first those that look like the answer's letters, rare letters last), in an
// order drawn from a seed. The same answer, count and seed always give the
// same keypad.
#include <cstdint>
#include <vector>

namespace lumvero::tools {

// answer: the letters to type (spaces included when they are slots); decoys: letters to add,
// fewer when the alphabet runs out.
std::vector<char16_t> MakeKeypad(const std::vector<char16_t>& answer, int decoys, std::uint32_t seed);

}  // namespace lumvero::tools
