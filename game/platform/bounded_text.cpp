#include "game/platform/bounded_text.h"

#include <algorithm>

#include "sdk/engine/text_bounds.h"
#include "sdk/rtl/unicode.h"

namespace lumvero {

namespace {
bool IsBidiControl(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
         c == 0x061C;
}
}  // namespace

std::string BoundedLine(std::string_view text, std::size_t maxCodePoints) {
  // No more of the text is read than the bound needs: a code point takes at most 4 bytes.
  const std::string_view head = text.substr(0, std::min(text.size(), 4 * (maxCodePoints + 1)));
  std::u32string out;
  for (char32_t c : rtl::DecodeUtf8(head)) {
    if (IsBidiControl(c)) continue;
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029) c = U' ';
    if (c == U'\\') c = U'\uFF3C';
    out += c;
  }
  return engine::BoundText(rtl::EncodeUtf8(out), maxCodePoints, 1);
}

}  // namespace lumvero
