#pragma once
// Which texts are shaped for right-to-left display. The language decides the interface's
// direction; text that holds right-to-left letters (a Persian question in an English game) is
// shaped and read right to left whatever the language.
#include <string>

namespace lumvero {

// No stored language, "Persian" or "Fazari".
bool InterfaceIsRightToLeft();
// Text with right-to-left letters, or any text in a right-to-left interface.
bool NeedsShaping(const std::string& text);
// rtl::Fix(text) when the text needs shaping, else the text as it stands.
std::string ShapeForDisplay(const std::string& text);

}  // namespace lumvero
