#include "game/platform/bounded_text.h"

#include "sdk/rtl/unicode.h"

namespace lumvero {

namespace {
bool IsBidiControl(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
         c == 0x061C;
}
}  // namespace

std::string BoundedLine(std::string_view text, std::size_t maxCodePoints) {
  std::u32string out;
  bool cut = false;
  for (char32_t c : rtl::DecodeUtf8(text)) {
    if (IsBidiControl(c)) continue;
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029) c = U' ';
    if (c == U'\\') c = U'\uFF3C';
    if (out.size() == maxCodePoints) {
      cut = true;
      break;
    }
    out += c;
  }
  if (cut && !out.empty()) out.back() = U'…';
  return rtl::EncodeUtf8(out);
}

std::string CutToCodePoints(std::string_view text, std::size_t maxCodePoints) {
  std::u32string decoded = rtl::DecodeUtf8(text);
  if (decoded.size() > maxCodePoints) decoded.resize(maxCodePoints);
  return rtl::EncodeUtf8(decoded);
}

}  // namespace lumvero
