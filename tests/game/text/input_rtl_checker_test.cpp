/*
 * Checks what InputRtlChecker copies from a watched input field to an output label. Text with no
 * letter from farsiChars passes through unchanged, while one such letter is enough to have the
 * whole text shaped for display. The field itself keeps what was typed in both cases.
 */
#include "game/text/input_rtl_checker.h"

#include <gtest/gtest.h>

#include "sdk/rtl/rtl_fix.h"
#include "sdk/rtl/unicode.h"
#include "tests/support/scene_fixture.h"

namespace {

using lumvero::InputRtlChecker;

class InputRtlCheckerTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    BootScene("Input", [](engine::Scene&) {
      auto& output = engine::GameObject::Create("Output");
      auto& label = output.AddComponent<engine::Text>();
      auto& field = engine::GameObject::Create("Field");
      auto& input = field.AddComponent<engine::InputField>();
      auto& checker = field.AddComponent<InputRtlChecker>();
      checker.outputTextView = &label;
      checker.Watch(input);
    });
    Step();
  }
  engine::InputField& Field() { return *Find("Field").GetComponent<engine::InputField>(); }
  std::u32string Output() { return rtl::DecodeUtf8(Label("Output")); }
};

TEST_F(InputRtlCheckerTest, TextWithoutATableLetterIsShownAsTyped) {
  // The first row holds a Persian yeh and the last Persian digits; neither counts as a table
  // letter, so nothing is converted.
  for (const char* typed : {"ئی", "یۆ ء", "hello 12", "", "۱۲۳"}) {
    Field().set_text("");
    Type(Field(), typed);
    EXPECT_EQ(Label("Output"), typed);
    EXPECT_EQ(Field().text(), typed);
  }
}

TEST_F(InputRtlCheckerTest, PersianScriptIsShapedWithArabicYehDigitsAndNoVowels) {
  struct Case {
    const char* typed;
    std::u32string shown;
  };
  // Shown text is in visual order, so letters run backwards from what was typed. In the third row
  // the kasra is dropped, the word's final yeh comes before its other letters, and 12 moves to the
  // front with its digits still reading 1, 2.
  const Case cases[] = {
      {"بی", U"\uFEF2\uFE91"},              // beh initial, Arabic yeh final
      {"ی ب", U"\uFE8F \uFEF1"},            // a lone Persian yeh becomes an isolated Arabic yeh
      {"کِتابی 12", U"\u0661\u0662 \uFEF2\uFE91\uFE8E\uFE98\uFB90"},
      {"آ", U"\uFE81"},
      {"ي", U"\uFEF1"},                     // the Arabic yeh is in the table itself
  };
  for (const Case& c : cases) {
    Field().set_text("");
    Type(Field(), c.typed);
    EXPECT_EQ(Output(), c.shown) << c.typed;
    EXPECT_EQ(Field().text(), c.typed) << "the field keeps the raw text";
  }
}

TEST_F(InputRtlCheckerTest, EveryTableLetterMarksPersianScript) {
  for (char16_t letter : InputRtlChecker::farsiChars) {
    // The Persian yeh and the 1 do not trigger shaping themselves, so seeing both converted proves
    // the table letter did it.
    const std::string typed = rtl::Utf16ToUtf8(std::u16string{letter}) + "ی1";
    auto& checker = *Find("Field").GetComponent<InputRtlChecker>();
    Field().set_text(typed);
    checker.Check(Field());
    const std::u32string shown = Output();
    EXPECT_EQ(shown.find(U'\u06CC'), std::u32string::npos) << typed;
    EXPECT_NE(shown.find(U'\u0661'), std::u32string::npos) << typed;
  }
  EXPECT_EQ(InputRtlChecker::farsiChars.back(), 0x064A);
}

TEST_F(InputRtlCheckerTest, WithoutAnOutputLabelNothingHappens) {
  auto& checker = *Find("Field").GetComponent<InputRtlChecker>();
  checker.outputTextView = nullptr;
  Type(Field(), "سلام");
  EXPECT_EQ(Label("Output"), "");
}

}  // namespace
