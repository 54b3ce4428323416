// Which texts hold right-to-left letters, and a text mesh showing a text unshaped.
#include <gtest/gtest.h>

#include "sdk/engine/ui.h"
#include "sdk/rtl/rtl_fix.h"
#include "sdk/rtl/rtl_text_mesh.h"
#include "tests/support/scene_fixture.h"

namespace {

struct ScriptCase {
  const char* text;
  bool rtl;
};

// One right-to-left letter anywhere is enough, even after Latin text or digits. Digits and
// punctuation of the Arabic block do not count by themselves, and neither do Latin letters outside
// ASCII.
TEST(RtlScriptTest, TextWithARightToLeftLetterReadsRightToLeft) {
  const ScriptCase cases[] = {
      {"سلام", true},
      {"Play", false},
      {"", false},
      {"level 12!", false},
      {"12 مرحله", true},
      {"\u06F1\u06F2\u06F3", false},                 // Persian digits alone
      {"\u0661\u0662 \u060C \u061F", false},         // Arabic-Indic digits and punctuation
      {"\uFEE1\uFEAE\uFEA3", true},                  // presentation forms, already shaped
      {"Molla \u0646\u0635\u0631\u0627\u0644\u062F\u06CC\u0646", true},
      {"\u05E9\u05DC\u05D5\u05DD", true},            // Hebrew
      {"Azərbaycanca Türkçe", false},
  };
  for (const ScriptCase& c : cases) EXPECT_EQ(rtl::HasRtlScript(c.text), c.rtl) << c.text;
}

class UnshapedMeshTest : public testing_support::SceneFixture {};

// SetUnshaped leaves the drawn text equal to the source and turns off both shaped() and
// rightToLeft.
TEST_F(UnshapedMeshTest, ATextSetUnshapedStaysAsItIsAndLeftToRight) {
  BootScene("Mesh", [](engine::Scene&) { engine::GameObject::Create("Label").AddComponent<rtl::RtlTextMesh>(); });
  auto& mesh = *Find("Label").GetComponent<rtl::RtlTextMesh>();
  mesh.SetUnshaped("Leave the game? 12");
  EXPECT_EQ(mesh.text, "Leave the game? 12");
  EXPECT_EQ(mesh.sourceText(), "Leave the game? 12");
  EXPECT_FALSE(mesh.rightToLeft);
  EXPECT_FALSE(mesh.shaped());
  mesh.set_useHinduNumbers(false);  // a flag change keeps it unshaped
  EXPECT_EQ(mesh.text, "Leave the game? 12");
  // SetText brings shaping back and uses the flag that was changed while the mesh was unshaped, so
  // 12 keeps its ASCII digits.
  mesh.SetText("سلام 12");
  EXPECT_EQ(mesh.text, rtl::Fix("سلام 12", false, false));
  EXPECT_TRUE(mesh.rightToLeft);
}

}  // namespace
