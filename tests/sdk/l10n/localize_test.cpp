/*
 * Checks that labels in a running scene show their term and keep up with the language, their
 * parameters and term changes. A Localize component fetches the translation and hands it to the
 * text component on its object: a plain Text receives it already shaped, an RtlTextMesh receives
 * the source and shapes it itself. Tests call Boot first, because Find and Label need the scene's
 * objects.
 */
#include "sdk/l10n/localize.h"

#include <gtest/gtest.h>

#include "sdk/engine/ui.h"
#include "sdk/rtl/rtl_fix.h"
#include "sdk/rtl/rtl_text_mesh.h"
#include "tests/sdk/l10n/l10n_fixture.h"

namespace {

using l10n::LocalizationManager;

class LocalizeTest : public l10n_testing::L10nFixture {
 protected:
  // Terms are assigned while the scene is being built, and the Step afterwards lets the labels
  // fill in before a test reads them.
  void Boot() {
    BootScene("Labels", [](engine::Scene&) {
      auto& plain = engine::GameObject::Create("Plain");
      plain.AddComponent<engine::Text>();
      plain.AddComponent<l10n::Localize>().term = "level_x";

      auto& mesh = engine::GameObject::Create("Mesh");
      mesh.AddComponent<rtl::RtlTextMesh>();
      mesh.AddComponent<l10n::Localize>().term = "level_x";

      auto& coins = engine::GameObject::Create("Coins");
      coins.AddComponent<engine::Text>();
      coins.AddComponent<l10n::LocalizationParams>();
      coins.AddComponent<l10n::Localize>().term = "coins";

      auto& chooser = engine::GameObject::Create("English");
      chooser.AddComponent<l10n::SetLanguage>().language = "English";
    });
    Step();
  }
  std::string Label(const std::string& name) { return Find(name).GetComponent<engine::Text>()->text; }
};

TEST_F(LocalizeTest, LabelsShowTheirTermAndFollowLanguageChanges) {
  Boot();
  EXPECT_EQ(Label("Plain"), rtl::Fix("مرحله"));
  auto* mesh = Find("Mesh").GetComponent<rtl::RtlTextMesh>();
  EXPECT_EQ(mesh->sourceText(), "مرحله");  // the mesh shapes by itself
  EXPECT_EQ(mesh->text, rtl::Fix("مرحله"));

  Find("English").GetComponent<l10n::SetLanguage>()->ApplyLanguage();
  EXPECT_EQ(LocalizationManager::StoredLanguage(), "English");
  EXPECT_EQ(Label("Plain"), "level");
  EXPECT_EQ(mesh->sourceText(), "level");
}

// While the object is inactive its label keeps the old Persian text; switching it on refreshes it
// at once, with no Step in between.
TEST_F(LocalizeTest, AnInactiveLabelCatchesUpWhenItIsShownAgain) {
  Boot();
  Find("Plain").SetActive(false);
  LocalizationManager::SetCurrentLanguage("English");
  EXPECT_EQ(Label("Plain"), rtl::Fix("مرحله"));
  Find("Plain").SetActive(true);
  EXPECT_EQ(Label("Plain"), "level");
}

// Setting a value refreshes the label immediately, and the value survives a language change: 30
// shows in Persian and then in English. After clearing, a lookup gives an empty text and a new
// value is taken as before.
TEST_F(LocalizeTest, ParametersOfTheObjectGoIntoItsLabel) {
  Boot();
  auto* params = Find("Coins").GetComponent<l10n::LocalizationParams>();
  params->SetParameterValue("COIN_COUNT", "30");
  EXPECT_EQ(Label("Coins"), rtl::Fix("30 سکه"));
  LocalizationManager::SetCurrentLanguage("English");
  EXPECT_EQ(Label("Coins"), "30 coins");
  params->ClearParameters();
  EXPECT_EQ(params->GetParameterValue("COIN_COUNT"), "");
  params->SetParameterValue("COIN_COUNT", "7");
  EXPECT_EQ(Label("Coins"), "7 coins");
}

TEST_F(LocalizeTest, SettingATermShowsItAtOnceAndAnUnknownOneLeavesTheLabel) {
  Boot();
  LocalizationManager::SetCurrentLanguage("English");
  auto* localize = Find("Plain").GetComponent<l10n::Localize>();
  localize->SetTerm("two_lines");
  EXPECT_EQ(Label("Plain"), "one\ntwo");
  // The small table has no such term, so the label keeps its last good text instead of going
  // blank, and a warning names the term.
  localize->SetTerm("character_9");
  EXPECT_EQ(Label("Plain"), "one\ntwo");
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "character_9"));
}

TEST_F(LocalizeTest, ADestroyedLabelNoLongerListens) {
  Boot();
  const auto before = LocalizationManager::OnLanguageChanged().listenerCount();
  // The count is read after a Step that follows Destroy. The language change at the end then has
  // to succeed without the removed label.
  engine::Destroy(Find("Plain"));
  Step();
  EXPECT_EQ(LocalizationManager::OnLanguageChanged().listenerCount(), before - 1);
  EXPECT_TRUE(LocalizationManager::SetCurrentLanguage("English"));
}

}  // namespace
