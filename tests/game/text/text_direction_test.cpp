// The interface's direction follows the language; text with right-to-left letters is shaped in
// every language; the look switches are stored as preferences.
#include <gtest/gtest.h>

#include "game/text/custom_text.h"
#include "game/text/display_settings.h"
#include "game/text/text_direction.h"
#include "sdk/rtl/rtl_fix.h"
#include "sdk/rtl/rtl_text_mesh.h"
#include "tests/game/text/text_fixture.h"

namespace {

using namespace lumvero;

class TextDirectionTest : public text_testing::TextFixture {};

struct DirectionCase {
  const char* stored;
  bool rightToLeft;
};

TEST_F(TextDirectionTest, TheLanguageDecidesTheInterfaceDirection) {
  // An empty name, as before any choice, counts as right-to-left, while an unknown one such as
  // Klingon falls to left-to-right.
  const DirectionCase cases[] = {{"", true},          {"Persian", true},  {"Fazari", true}, {"Azerbaijani", false},
                                 {"Turkish", false},  {"English", false}, {"Klingon", false}};
  for (const DirectionCase& c : cases) {
    StoreLanguage(c.stored);
    EXPECT_EQ(InterfaceIsRightToLeft(), c.rightToLeft) << c.stored;
  }
}

// When shaped is false, ShapeForDisplay must hand the text back unchanged.
struct ShapeCase {
  const char* language;
  const char* text;
  bool shaped;
};

TEST_F(TextDirectionTest, PersianScriptIsShapedInEveryLanguageLatinOnlyInARightToLeftOne) {
  // Script alone is enough in a left-to-right language, and language alone in a right-to-left one:
  // "120" stays plain under English but is shaped under Persian.
  const ShapeCase cases[] = {{"English", "آن چیست که هر چه از آن برداری، بزرگتر می‌شود؟", true},
                             {"Azerbaijani", "گئجه گۆندۆز", true},
                             {"English", "Next level!", false},
                             {"English", "120", false},
                             {"Persian", "Next level!", true},
                             {"Persian", "120", true},
                             {"Fazari", "سلام", true}};
  for (const ShapeCase& c : cases) {
    StoreLanguage(c.language);
    EXPECT_EQ(NeedsShaping(c.text), c.shaped) << c.language << ": " << c.text;
    EXPECT_EQ(ShapeForDisplay(c.text), c.shaped ? rtl::Fix(c.text) : std::string(c.text)) << c.language;
  }
}

TEST_F(TextDirectionTest, ACustomTextOnAMeshFollowsTheRule) {
  // CustomText shares the object with the mesh it writes to, so the checks read the mesh and not
  // the setter.
  BootScene("Texts", [](engine::Scene&) {
    auto& mesh = engine::GameObject::Create("Mesh");
    mesh.AddComponent<rtl::RtlTextMesh>();
    mesh.AddComponent<CustomText>();
  });
  Step();
  auto& mesh = *Find("Mesh").GetComponent<rtl::RtlTextMesh>();
  auto& setter = *Find("Mesh").GetComponent<CustomText>();
  StoreLanguage("English");
  setter.SetText("Leave the game?");
  EXPECT_EQ(mesh.text, "Leave the game?");
  // A number follows the same rule as a string and ends as its digits.
  setter.SetText(120);
  EXPECT_EQ(mesh.text, "120");
  setter.SetText("سلام");
  EXPECT_EQ(mesh.text, rtl::Fix("سلام"));
  // The sentence that stayed plain above is now shaped by the same setter, so the stored language
  // has to be read at each SetText and not once at the start.
  StoreLanguage("Persian");
  setter.SetText("Leave the game?");
  EXPECT_EQ(mesh.text, rtl::Fix("Leave the game?"));
}

TEST_F(TextDirectionTest, TheLookSwitchesAreStoredAndOffAtFirst) {
  EXPECT_FALSE(DisplaySettings::LargerText());
  EXPECT_FALSE(DisplaySettings::HighContrast());
  EXPECT_FLOAT_EQ(DisplaySettings::TextScale(), 1.0f);
  DisplaySettings::SetLargerText(true);
  DisplaySettings::SetHighContrast(true);
  // Read back with default 0, so a key that was never written fails here.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(DisplaySettings::kLargerTextKey, 0), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(DisplaySettings::kHighContrastKey, 0), 1);
  EXPECT_FLOAT_EQ(DisplaySettings::TextScale(), DisplaySettings::kLargerTextScale);
  DisplaySettings::SetLargerText(false);
  // The default of 5 tells a stored 0 from a missing key: switching off has to write the 0.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(DisplaySettings::kLargerTextKey, 5), 0);
  engine::PlayerPrefs::SetInt(DisplaySettings::kHighContrastKey, 5);  // any value but 1 is off
  EXPECT_FALSE(DisplaySettings::HighContrast());
}

}  // namespace
