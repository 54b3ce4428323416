#include "sdk/rtl/unicode.h"

#include <gtest/gtest.h>

namespace {

TEST(Unicode, RoundTripsEveryPlane) {
  const std::u32string text = U"a\u00E9\u06CC\uFEFB\U0001F600";
  const std::string utf8 = rtl::EncodeUtf8(text);
  EXPECT_EQ(utf8, "a\xC3\xA9\xDB\x8C\xEF\xBB\xBB\xF0\x9F\x98\x80");
  EXPECT_EQ(rtl::DecodeUtf8(utf8), text);
  const std::u16string utf16 = rtl::Utf8ToUtf16(utf8);
  EXPECT_EQ(utf16, u"a\u00E9\u06CC\uFEFB\U0001F600");
  EXPECT_EQ(utf16.size(), 6u);  // the emoji takes two code units
  EXPECT_EQ(rtl::Utf16ToUtf8(utf16), utf8);
}

TEST(Unicode, MalformedInputBecomesReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::u32string decoded;
  };
  const Case cases[] = {
      {"\x80", U"\uFFFD"},                      // stray continuation byte
      {"\xC3", U"\uFFFD"},                      // cut short at the end
      {"\xC3" "a", U"\uFFFDa"},                 // cut short by an ASCII byte, which is kept
      {"\xC0\xAF", U"\uFFFD"},                  // overlong form of '/'
      {"\xED\xA0\x80", U"\uFFFD"},              // encoded surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD"},          // beyond U+10FFFF
      {"\xF8\x88\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(rtl::DecodeUtf8(c.bytes), c.decoded) << testing::PrintToString(c.bytes);
}

TEST(Unicode, LoneSurrogatesAreReplacedWhenEncoding) {
  EXPECT_EQ(rtl::Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(rtl::Utf16ToUtf8(u"x" + std::u16string(1, char16_t(0xDC00))), "x\xEF\xBF\xBD");
}

}  // namespace
