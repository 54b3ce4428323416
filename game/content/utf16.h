#pragma once
// Card texts are 16-bit code units (positions in them count code units); labels take UTF-8.
#include <string>
#include <string_view>
#include <vector>

#include "sdk/rtl/unicode.h"

namespace lumvero {

inline std::string ToUtf8(std::u16string_view text) { return rtl::Utf16ToUtf8(text); }
inline std::string ToUtf8(const std::vector<char16_t>& chars) { return rtl::Utf16ToUtf8({chars.data(), chars.size()}); }
inline std::string ToUtf8(char16_t c) { return rtl::Utf16ToUtf8({&c, 1}); }
inline std::u16string ToUtf16(std::string_view text) { return rtl::Utf8ToUtf16(text); }
inline std::vector<char16_t> ToChars(std::string_view text) {
  const std::u16string s = rtl::Utf8ToUtf16(text);
  return {s.begin(), s.end()};
}

}  // namespace lumvero
