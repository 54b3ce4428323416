/*
 * Checks the conversion of text from reading order into the order glyphs are drawn, with letters
 * replaced by their joined presentation forms. Results are decoded to code points before most
 * comparisons, so a failure shows which glyph differs. The parameterized cases cover Fix with its
 * default flags, and the single tests cover the flags, digits, vowel marks, line breaks and
 * malformed bytes.
 */
#include "sdk/rtl/rtl_fix.h"

#include <gtest/gtest.h>

#include "sdk/rtl/unicode.h"

namespace {

struct ShapeCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  const char* input;  // logical order, UTF-8
  std::u32string visual;
};

// Each expected line was worked out by hand from the joining rules and the presentation-form
// tables, leftmost glyph first.
const ShapeCase kFixCases[] = {
    {"persian_with_persian_digits_and_lam_alef", "سلام دنیا ۱۲۳ گربه پژو",
     U"\uFEED\uFB8B\uFB58 \uFEEA\uFE91\uFEAE\uFB94 \u06F1\u06F2\u06F3 \uFE8E\uFBFF\uFEE7\uFEA9 \uFEE1\uFEFC\uFEB3"},
    {"che_and_persian_yeh", "چای", U"\uFBFC\uFE8E\uFB7C"},
    {"keheh_with_kasra_dropped", "کِتاب", U"\uFE8F\uFE8E\uFE98\uFB90"},
    {"azerbaijani_proverbs_label", "آتا سوزلری", U"\uFBFC\uFEAE\uFEDF\uFEAF\uFEEE\uFEB3 \uFE8E\uFE97\uFE81"},
    {"azerbaijani_waw_hamza", "گؤزل", U"\uFEDD\uFEAF\uFE86\uFB94"},
    {"azerbaijani_u", "بۇلود", U"\uFEA9\uFEEE\uFEDF\uFBD8\uFE91"},
    {"latin_and_digits_inside_persian", "سطح 12 از Lumvero",
     U"Lumvero \uFEAF\uFE8D \u0661\u0662 \uFEA2\uFEC4\uFEB3"},
    {"latin_word_keeps_its_number", "iPhone 12 نو", U"\uFEEE\uFEE7 iPhone \u0661\u0662"},
    {"lone_lam_alef_ligature", "لا", U"\uFEFB"},
    {"brackets_mirror", "(سلام)", U"(\uFEE1\uFEFC\uFEB3)"},
    {"lines_keep_their_order", "سلام\nدنیا", U"\uFEE1\uFEFC\uFEB3\n\uFE8E\uFBFF\uFEE7\uFEA9"},
    {"empty_lines_survive", "\nلا\n", U"\n\uFEFB\n"},
    {"plain_latin_unchanged", "Hello world", U"Hello world"},
    {"empty", "", U""},
};

class FixTest : public ::testing::TestWithParam<ShapeCase> {};

// With the default flags, "iPhone 12" inside Persian text moves to the left as one unit and reads
// "iPhone" and then U+0661 U+0662. Persian digits such as U+06F1 keep their own form, and a
// bracket pair still opens on the left after the reversal.
TEST_P(FixTest, GivesVisualOrderWithJoinedForms) {
  EXPECT_EQ(rtl::DecodeUtf8(rtl::Fix(GetParam().input)), GetParam().visual);
}

INSTANTIATE_TEST_SUITE_P(Lines, FixTest, ::testing::ValuesIn(kFixCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Lam and alef join into a single glyph, so two letters become one. No U+FEFF may remain in the
// place of the second letter.
TEST(Fix, NoLigatureFillIsLeftBehind) {
  for (const char* text : {"سلام", "لا", "الله", "کلاس لالا"})
    EXPECT_EQ(rtl::DecodeUtf8(rtl::Fix(text)).find(U'\uFEFF'), std::u32string::npos) << text;
}

// The first flag keeps vowel marks and the second turns ASCII digits into Arabic-Indic ones, so 7
// becomes U+0667. Calling Fix without flags acts like the false, true case.
TEST(Fix, FlagsChooseMarksAndDigits) {
  struct Case {
    bool showTashkeel, useHinduNumbers;
    std::u32string visual;
  };
  // "کِتاب 7": the kasra follows its letter in visual order when kept.
  const Case cases[] = {
      {false, false, U"7 \uFE8F\uFE8E\uFE98\uFB90"},
      {false, true, U"\u0667 \uFE8F\uFE8E\uFE98\uFB90"},
      {true, false, U"7 \uFE8F\uFE8E\uFE98\uFB90\u0650"},
      {true, true, U"\u0667 \uFE8F\uFE8E\uFE98\uFB90\u0650"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rtl::DecodeUtf8(rtl::Fix("کِتاب 7", c.showTashkeel, c.useHinduNumbers)), c.visual)
        << c.showTashkeel << c.useHinduNumbers;
}

// A text of digits alone is converted too, and its digits keep their left-to-right order.
TEST(Fix, EveryDigitHasItsArabicIndicForm) {
  EXPECT_EQ(rtl::DecodeUtf8(rtl::Fix("0123456789")), U"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669");
}

// Puts nine marks on one letter, U+064B to U+0652 and U+0670. The letter must come out in its
// isolated form, so the marks do not count as neighbours when joining.
TEST(Fix, DropsEveryVowelMark) {
  std::string marked = "ب";
  for (char32_t mark = 0x064B; mark <= 0x0652; ++mark) marked += rtl::EncodeUtf8(std::u32string(1, mark));
  marked += rtl::EncodeUtf8(U"\u0670");
  EXPECT_EQ(rtl::DecodeUtf8(rtl::Fix(marked)), U"\uFE8F");
}

// FixLine reverses across the line break, so the second line comes out first, whereas Fix shapes
// line by line. On text without a break the two agree.
TEST(FixLine, TreatsALineBreakAsPartOfOneLine) {
  EXPECT_EQ(rtl::DecodeUtf8(rtl::FixLine("سلام\nدنیا")), U"\uFE8E\uFBFF\uFEE7\uFEA9\n\uFEE1\uFEFC\uFEB3");
  EXPECT_EQ(rtl::FixLine("سلام دنیا ۱۲۳ گربه پژو"), rtl::Fix("سلام دنیا ۱۲۳ گربه پژو"));
  EXPECT_EQ(rtl::DecodeUtf8(rtl::FixLine("مرحله 4")), rtl::DecodeUtf8(rtl::Fix("مرحله 4")));
}

// Both broken bytes turn into U+FFFD, and the letters between them still join into their ligature.
TEST(Fix, MalformedUtf8DoesNotStopShaping) {
  const std::string broken = std::string("\xFF") + "لا" + "\xC3";
  EXPECT_EQ(rtl::DecodeUtf8(rtl::Fix(broken)), U"\uFFFD\uFEFB\uFFFD");
}

}  // namespace
