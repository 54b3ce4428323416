#pragma once
// Line breaking for labels whose text is already in visual order.
#include <functional>
#include <string>
#include <vector>

namespace app {

using MeasureText = std::function<float(const std::string&)>;

// Breaks text into lines no wider than maxWidth, at spaces; line breaks in the text start new
// lines; a word wider than maxWidth gets a line of its own; maxWidth <= 0 breaks only at line
// breaks. A right-to-left line in visual order has its first words at the right end, so it is
// filled from its end: the first line still holds the first words.
std::vector<std::string> WrapText(const std::string& utf8, float maxWidth, bool rightToLeft, const MeasureText& measure);

// Whether most strong letters of the text are of the Arabic script (in base or presentation
// forms): such a text reads right to left even on a label not marked so.
bool LooksRightToLeft(const std::string& utf8);

// Text as the front end shows text it was given in typing order (dialogs, input fields):
// Arabic-script text is shaped here; text already shaped (presentation forms) stays as it is.
struct DisplayText {
  std::string visual;
  bool rightToLeft = false;
};
DisplayText ForDisplay(const std::string& utf8);

}  // namespace app
