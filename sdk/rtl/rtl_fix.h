#pragma once
// The right-to-left shaper: Arabic-script text in logical (typing) order becomes text in visual
// order with joined presentation forms, ready for a label that draws left to right letter by
// letter. Lines are right-to-left paragraphs; Latin words and numbers inside keep reading left
// to right. Text is UTF-8 in and out.
#include <string>
#include <string_view>

namespace rtl {

// Shapes every line of text on its own and keeps the lines in their order. showTashkeel false
// drops the vowel marks; useHinduNumbers true writes 0-9 as U+0660-U+0669.
std::string Fix(std::string_view text, bool showTashkeel, bool useHinduNumbers);
// Fix(text, false, true).
std::string Fix(std::string_view text);
// Shapes text as one line, as Fix(text) does; a line break inside is reordered like any other
// character instead of starting a new line.
std::string FixLine(std::string_view text);

// Whether c is one of the vowel marks that showTashkeel false drops.
bool IsTashkeel(char32_t c);

// Whether c is a letter of a right-to-left script (Arabic in base or presentation forms, Hebrew,
// Syriac, Thaana); digits and punctuation are not.
bool IsRtlLetter(char32_t c);
// Whether the text holds at least one right-to-left letter: such text reads right to left in any
// interface language.
bool HasRtlScript(std::string_view text);

}  // namespace rtl
