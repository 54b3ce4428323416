/*
 * Boots two small scenes and steps them frame by frame. One holds a button whose start should fire
 * a trigger on its active animators and apply a language; the other holds a label whose text
 * should be rewritten each frame. Expected labels come from the rtl functions or the fixture's
 * term table, so no shaped glyphs are spelled out.
 */
#include "game/text/language_chooser.h"

#include <gtest/gtest.h>

#include "game/text/font_handler.h"
#include "game/text/rtl_text.h"
#include "sdk/engine/animator.h"
#include "sdk/l10n/localize.h"
#include "sdk/rtl/rtl_fix.h"
#include "tests/game/text/text_fixture.h"

namespace {

class LanguageChooserTest : public text_testing::TextFixture {
 protected:
  // A null configured leaves SetLanguage off the button. The closing Step runs the first frame, so
  // the tests see the scene after its start.
  void Boot(const char* configured) {
    BootScene("Languages", [configured](engine::Scene&) {
      auto& button = engine::GameObject::Create("EnglishButton");
      button.AddComponent<engine::Animator>();
      if (configured) button.AddComponent<l10n::SetLanguage>().language = configured;
      button.AddComponent<lumvero::LanguageChooser>();
      engine::GameObject::Create("Shown", &button).AddComponent<engine::Animator>();
      auto& hidden = engine::GameObject::Create("Hidden", &button);
      hidden.AddComponent<engine::Animator>();
      hidden.SetActive(false);

      auto& label = engine::GameObject::Create("Title");
      label.AddComponent<engine::Text>();
      label.AddComponent<l10n::Localize>().term = "level_x";
    });
    Step();
  }
  // The named object must carry an Animator.
  int Actions(const std::string& name) { return Find(name).GetComponent<engine::Animator>()->TriggerCount("Action"); }
};

TEST_F(LanguageChooserTest, StartingPlaysActionOnActiveAnimatorsAndAppliesTheLanguage) {
  Boot("English");
  EXPECT_EQ(Actions("EnglishButton"), 1);
  EXPECT_EQ(Actions("Shown"), 1);
  EXPECT_EQ(Actions("Hidden"), 0);
  EXPECT_EQ(l10n::LocalizationManager::StoredLanguage(), "English");
  EXPECT_EQ(Label("Title"), "level");
  Step(5);
  EXPECT_EQ(Actions("EnglishButton"), 1) << "only when it starts";
}

TEST_F(LanguageChooserTest, WithoutASetLanguageItSaysSo) {
  Boot(nullptr);
  EXPECT_EQ(Actions("Shown"), 1);
  EXPECT_EQ(l10n::LocalizationManager::StoredLanguage(), "");
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "EnglishButton"));
  // With no stored language the title shows the table's Persian text, shaped.
  EXPECT_EQ(Label("Title"), rtl::Fix("مرحله"));
}

class RtlTextTest : public testing_support::SceneFixture {};

TEST_F(RtlTextTest, ShowsTheOneLineShapingEveryFrame) {
  BootScene("Rtl", [](engine::Scene&) {
    auto& obj = engine::GameObject::Create("Label");
    obj.AddComponent<engine::Text>();
    obj.AddComponent<lumvero::RtlText>().rtlText = "سلام\nدنیا 7";
  });
  Step();
  auto* rtlText = Find("Label").GetComponent<lumvero::RtlText>();
  EXPECT_EQ(rtlText->t.get(), Find("Label").GetComponent<engine::Text>());
  EXPECT_EQ(Label("Label"), rtl::FixLine("سلام\nدنیا 7"));
  Find("Label").GetComponent<engine::Text>()->text = "overwritten";
  rtlText->rtlText = "لا";
  Step();
  EXPECT_EQ(Label("Label"), rtl::FixLine("لا"));
  // rtlText stays the same this time, so the label recovers only if it is written every frame and
  // not just on a change.
  Find("Label").GetComponent<engine::Text>()->text = "overwritten";
  Step();
  EXPECT_EQ(Label("Label"), rtl::FixLine("لا"));
}

}  // namespace
