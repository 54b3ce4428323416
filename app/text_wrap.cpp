/*
 * Breaks label text into lines that fit a width and tells which way text reads. WrapText drops
 * carriage returns, splits at newlines and hands each paragraph to WrapParagraph, which appends
 * its lines to one list. Widths come only from the caller's measure function, so it must measure
 * with the font and size that will be drawn. ForDisplay must come before wrapping, since
 * right-to-left wrapping expects visual order.
 */
#include "app/text_wrap.h"

#include <algorithm>
#include <sstream>

#include "app/keyboard.h"
#include "sdk/rtl/rtl_fix.h"

namespace app {

namespace {

std::vector<std::string> Split(const std::string& s, char by) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, by)) parts.push_back(part);
  // getline gives no part after a final delimiter and none for an empty string; restored here,
  // "a\n" gives "a" and "", and "" gives one empty line.
  if (!s.empty() && s.back() == by) parts.emplace_back();
  if (s.empty()) parts.emplace_back();
  return parts;
}

void WrapParagraph(const std::string& paragraph, float maxWidth, bool rightToLeft, const MeasureText& measure,
                   std::vector<std::string>& out) {
  if (maxWidth <= 0 || measure(paragraph) <= maxWidth) {
    out.push_back(paragraph);
    return;
  }
  std::vector<std::string> words;
  for (std::string& w : Split(paragraph, ' '))
    if (!w.empty()) words.push_back(std::move(w));
  // Words are now in reading order and each next one joins on the left: with room for two, "c b a"
  // becomes "b a", then "c".
  if (rightToLeft) std::reverse(words.begin(), words.end());

  std::vector<std::string> lines;
  std::string line;
  for (const std::string& word : words) {
    std::string joined = line.empty() ? word : (rightToLeft ? word + " " + line : line + " " + word);
    if (!line.empty() && measure(joined) > maxWidth) {
      lines.push_back(line);
      line = word;
    } else {
      line = joined;
    }
  }
  // A too-wide paragraph of spaces alone has no words but still keeps its line.
  if (!line.empty() || lines.empty()) lines.push_back(line);
  out.insert(out.end(), lines.begin(), lines.end());
}

}  // namespace

bool LooksRightToLeft(const std::string& utf8) {
  int arabic = 0, latin = 0;
  for (char32_t c : DecodeUtf8(utf8)) {
    if ((c >= 0x0600 && c <= 0x06FF && !(c >= 0x0660 && c <= 0x0669) && !(c >= 0x06F0 && c <= 0x06F9)) ||
        (c >= 0x0750 && c <= 0x077F) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC))
      ++arabic;
    else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F))
      ++latin;
  }
  return arabic > latin;
}

DisplayText ForDisplay(const std::string& utf8) {
  bool arabic = false, shaped = false;
  for (char32_t c : DecodeUtf8(utf8)) {
    arabic = arabic || (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F);
    shaped = shaped || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
  }
  // Tested first, so that text holding any presentation form is not shaped again.
  if (shaped) return {utf8, true};
  if (arabic) return {rtl::Fix(utf8, true, false), true};
  return {utf8, false};
}

std::vector<std::string> WrapText(const std::string& utf8, float maxWidth, bool rightToLeft, const MeasureText& measure) {
  std::vector<std::string> out;
  std::string text = utf8;
  std::erase(text, '\r');
  for (const std::string& paragraph : Split(text, '\n')) WrapParagraph(paragraph, maxWidth, rightToLeft, measure, out);
  return out;
}

}  // namespace app
