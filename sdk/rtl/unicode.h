#pragma once
// UTF-8, UTF-16 and UTF-32 conversions. Decoding never fails: a malformed sequence or a lone
// surrogate becomes U+FFFD.
#include <string>
#include <string_view>

namespace rtl {

std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace rtl
