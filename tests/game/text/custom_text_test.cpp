/*
 * Checks how CustomText writes strings and numbers to a plain Text label, to an RtlTextMesh, and
 * to an object with neither. SetUp boots one scene with those three objects, and the tests fetch a
 * setter by object name through ICustomText. The plain label shows the text with typed escapes
 * turned into real breaks and tabs, while the mesh keeps that text as its source and displays the
 * shaped form.
 */
#include "game/text/custom_text.h"

#include <gtest/gtest.h>

#include "sdk/engine/ui.h"
#include "sdk/rtl/rtl_fix.h"
#include "sdk/rtl/rtl_text_mesh.h"
#include "tests/support/scene_fixture.h"

namespace {

using lumvero::CustomText;

class CustomTextTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    BootScene("Texts", [](engine::Scene&) {
      auto& plain = engine::GameObject::Create("Plain");
      plain.AddComponent<engine::Text>();
      plain.AddComponent<CustomText>();
      auto& mesh = engine::GameObject::Create("Mesh");
      mesh.AddComponent<rtl::RtlTextMesh>();
      mesh.AddComponent<CustomText>();
      engine::GameObject::Create("Bare").AddComponent<CustomText>();
    });
    Step();
  }
  lumvero::ICustomText& Setter(const std::string& name) { return *Find(name).GetComponent<CustomText>(); }
};

TEST_F(CustomTextTest, EscapesBecomeLineBreaksAndTabsOnAPlainLabel) {
  // A backslash cannot itself be escaped: the fifth input is a, two backslashes, n, b, and only
  // the second backslash pairs with the n, so one stays before the break.
  const std::pair<std::string, std::string> cases[] = {
      {"a\\nb", "a\nb"},   {"a\nb", "a\nb"},   {"a\\tb", "a\tb"}, {"\\n\\n", "\n\n"},
      {"a\\\\nb", "a\\\nb"}, {"back\\slash", "back\\slash"}, {"", ""},
  };
  for (const auto& [input, shown] : cases) {
    Setter("Plain").SetText(input);
    EXPECT_EQ(Label("Plain"), shown) << input;
  }
}

TEST_F(CustomTextTest, ARightToLeftMeshShapesWhatItIsGiven) {
  Setter("Mesh").SetText("سلام\\nدنیا");
  auto* mesh = Find("Mesh").GetComponent<rtl::RtlTextMesh>();
  EXPECT_EQ(mesh->sourceText(), "سلام\nدنیا");
  EXPECT_EQ(mesh->text, rtl::Fix("سلام\nدنیا"));
}

TEST_F(CustomTextTest, NumbersAreWrittenInDecimal) {
  const std::pair<int, const char*> cases[] = {{120, "120"}, {0, "0"}, {-7, "-7"}};
  for (const auto& [number, shown] : cases) {
    Setter("Plain").SetText(number);
    EXPECT_EQ(Label("Plain"), shown);
  }
  // On the mesh the digits become Arabic-Indic but are not reversed: 1, then 2, then 0.
  Setter("Mesh").SetText(120);
  EXPECT_EQ(Find("Mesh").GetComponent<rtl::RtlTextMesh>()->text, "\u0661\u0662\u0660");
}

TEST_F(CustomTextTest, AnObjectWithoutALabelFails) {
  try {
    Setter("Bare").SetText("x");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "the game object at least must has Text Component");
  }
  EXPECT_THROW(Setter("Bare").SetText(3), std::runtime_error);
}

// The number form goes through the overridable string form.
TEST_F(CustomTextTest, TheNumberFormUsesTheStringForm) {
  // Overriding the string form hides the inherited int overload, hence the using declaration.
  struct Shouting : CustomText {
    void SetText(const std::string& input) override { CustomText::SetText(input + "!"); }
    using CustomText::SetText;
  };
  auto& obj = Find("Plain");
  // The plain setter goes first, with a frame stepped, so Shouting is the object's only one.
  Destroy(*obj.GetComponent<CustomText>());
  Step();
  auto& shouting = obj.AddComponent<Shouting>();
  static_cast<lumvero::ICustomText&>(shouting).SetText(5);
  EXPECT_EQ(Label("Plain"), "5!");
}

}  // namespace
