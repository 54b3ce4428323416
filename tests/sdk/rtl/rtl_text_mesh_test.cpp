/*
 * Checks that a text mesh keeps the text it was given apart from the shaped text it draws. SetText
 * fills both, and a flag change shapes again from the kept source, so the drawn text is never
 * shaped twice.
 */
#include "sdk/rtl/rtl_text_mesh.h"

#include <gtest/gtest.h>

#include "sdk/rtl/rtl_fix.h"
#include "tests/support/scene_fixture.h"

namespace {

class RtlTextMeshTest : public testing_support::SceneFixture {
 protected:
  rtl::RtlTextMesh& Boot() {
    BootScene("Mesh", [](engine::Scene&) { engine::GameObject::Create("Label").AddComponent<rtl::RtlTextMesh>(); });
    return *Find("Label").GetComponent<rtl::RtlTextMesh>();
  }
};

TEST_F(RtlTextMeshTest, ShapesWhatIsSetAndKeepsTheSource) {
  rtl::RtlTextMesh& mesh = Boot();
  mesh.SetText("مرحله 12\nسلام");
  EXPECT_EQ(mesh.sourceText(), "مرحله 12\nسلام");
  EXPECT_EQ(mesh.text, rtl::Fix("مرحله 12\nسلام"));
  // Makes sure shaping changed something; otherwise the comparison with Fix could pass on
  // untouched text.
  EXPECT_NE(mesh.text, mesh.sourceText());
  // It is a label the front end draws like any other.
  EXPECT_EQ(Find("Label").GetComponent<engine::Text>(), &mesh);
}

TEST_F(RtlTextMeshTest, FlagsReshapeTheCurrentText) {
  rtl::RtlTextMesh& mesh = Boot();
  mesh.SetText("کِتاب 3");
  mesh.set_useHinduNumbers(false);
  EXPECT_EQ(mesh.text, rtl::Fix("کِتاب 3", false, false));
  // The kasra was dropped from the drawn text by the earlier shaping, so it can come back just
  // because the source still holds it.
  mesh.set_showTashkeel(true);
  EXPECT_EQ(mesh.text, rtl::Fix("کِتاب 3", true, false));
}

}  // namespace
