#include "sdk/rtl/rtl_fix.h"

#include <fribidi.h>

#include <vector>

#include "sdk/rtl/unicode.h"

namespace rtl {
namespace {

constexpr char32_t kLigatureFill = 0xFEFF;  // left where the second letter of a ligature was

std::u32string DropTashkeel(std::string_view text, bool showTashkeel) {
  std::u32string out;
  for (char32_t c : DecodeUtf8(text))
    if (showTashkeel || !IsTashkeel(c)) out += c;
  return out;
}

// Digits are written Arabic-Indic after reordering, so that they still count as European
// numbers for the bidi rules ("iPhone 12" keeps its order inside a Persian line).
std::string Finish(std::u32string text, bool useHinduNumbers) {
  if (useHinduNumbers)
    for (char32_t& c : text)
      if (c >= U'0' && c <= U'9') c = 0x0660 + (c - U'0');
  return EncodeUtf8(text);
}

// Logical order in, visual order out, in a right-to-left paragraph.
std::u32string ShapeLine(const std::u32string& line) {
  if (line.empty()) return line;
  const auto len = static_cast<FriBidiStrIndex>(line.size());
  std::vector<FriBidiChar> str(line.begin(), line.end());
  std::vector<FriBidiCharType> types(line.size());
  std::vector<FriBidiBracketType> brackets(line.size());
  std::vector<FriBidiLevel> levels(line.size());
  std::vector<FriBidiArabicProp> joining(line.size());

  fribidi_get_bidi_types(str.data(), len, types.data());
  fribidi_get_bracket_types(str.data(), len, types.data(), brackets.data());
  FriBidiParType base = FRIBIDI_PAR_RTL;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data()) == 0)
    return line;  // FriBidi could not resolve the levels: keep the text as typed
  fribidi_get_joining_types(str.data(), len, joining.data());
  fribidi_join_arabic(types.data(), len, levels.data(), joining.data());
  const FriBidiFlags flags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;
  fribidi_shape(flags, levels.data(), len, joining.data(), str.data());
  if (fribidi_reorder_line(flags, types.data(), len, 0, base, levels.data(), str.data(), nullptr) == 0)
    return line;

  std::u32string out;
  out.reserve(str.size());
  for (FriBidiChar c : str)
    if (c != kLigatureFill) out += static_cast<char32_t>(c);
  return out;
}

}  // namespace

bool IsTashkeel(char32_t c) { return (c >= 0x064B && c <= 0x0652) || c == 0x0670; }

bool IsRtlLetter(char32_t c) {
  if (c >= 0x0660 && c <= 0x0669) return false;  // Arabic-Indic digits
  if (c >= 0x06F0 && c <= 0x06F9) return false;  // Persian digits
  if (c == 0x060C || c == 0x061B || c == 0x061F || c == 0x066A || c == 0x066B || c == 0x066C || c == 0x06D4)
    return false;  // punctuation and number signs
  if (IsTashkeel(c)) return false;
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC);
}

bool HasRtlScript(std::string_view text) {
  for (char32_t c : DecodeUtf8(text))
    if (IsRtlLetter(c)) return true;
  return false;
}

std::string Fix(std::string_view text, bool showTashkeel, bool useHinduNumbers) {
  const std::u32string all = DropTashkeel(text, showTashkeel);
  std::u32string out;
  out.reserve(all.size());
  std::size_t start = 0;
  while (true) {
    std::size_t end = all.find(U'\n', start);
    std::u32string line = all.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
    const bool cr = !line.empty() && line.back() == U'\r';
    if (cr) line.pop_back();
    out += ShapeLine(line);
    if (cr) out += U'\r';
    if (end == std::u32string::npos) break;
    out += U'\n';
    start = end + 1;
  }
  return Finish(std::move(out), useHinduNumbers);
}

std::string Fix(std::string_view text) { return Fix(text, false, true); }

std::string FixLine(std::string_view text) { return Finish(ShapeLine(DropTashkeel(text, false)), true); }

}  // namespace rtl
