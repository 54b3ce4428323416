// A left-to-right language still shapes text that holds right-to-left letters, and a text mesh
// shows a Latin text of such a language as it stands.
#include <gtest/gtest.h>

#include "sdk/engine/prefs.h"
#include "sdk/engine/ui.h"
#include "sdk/l10n/localize.h"
#include "sdk/rtl/rtl_fix.h"
#include "sdk/rtl/rtl_text_mesh.h"
#include "tests/sdk/l10n/l10n_fixture.h"

namespace {

using l10n::LocalizationManager;

class TranslationDirectionTest : public l10n_testing::L10nFixture {
 protected:
  // Replaces the small table, since a load does not merge with the one before. The hero term has
  // the same right-to-left text in both columns while question is Latin in English, so shaping by
  // language and shaping by letters would give different results.
  void SetUp() override {
    L10nFixture::SetUp();
    LocalizationManager::LoadTableText(
        "Term\tPersian\tEnglish\n"
        "@direction\trtl\tltr\n"
        "hero\tملانصرالدین\tملانصرالدین\n"
        "question\tسوال؟\tQuestion?\n");
  }
  void Boot() {
    BootScene("Labels", [](engine::Scene&) {
      auto& mesh = engine::GameObject::Create("Mesh");
      mesh.AddComponent<rtl::RtlTextMesh>();
      mesh.AddComponent<l10n::Localize>().term = "question";
      auto& name = engine::GameObject::Create("Name");
      name.AddComponent<rtl::RtlTextMesh>();
      name.AddComponent<l10n::Localize>().term = "hero";
    });
    Step();
  }
  rtl::RtlTextMesh& Mesh(const std::string& name) { return *Find(name).GetComponent<rtl::RtlTextMesh>(); }
};

struct TranslationCase {
  const char* language;
  const char* term;
  // True when the expected text is the raw cell passed through Fix, false when the cell must come
  // back unchanged.
  bool shaped;
};

// Shaping follows the letters of the text and not just the language's direction. In English, hero
// is shaped and question is returned as it stands, although fixForRTL is set for both.
TEST_F(TranslationDirectionTest, RightToLeftLettersAreShapedInEveryLanguage) {
  const TranslationCase cases[] = {
      {"Persian", "question", true}, {"Persian", "hero", true}, {"English", "hero", true}, {"English", "question", false}};
  l10n::TranslateOptions options;
  options.fixForRTL = true;
  for (const TranslationCase& c : cases) {
    // Stops on a refused language, because the comparison would otherwise run against the language
    // of the case before.
    ASSERT_TRUE(LocalizationManager::SetCurrentLanguage(c.language));
    const std::string raw = LocalizationManager::GetTermText(c.term, c.language);
    EXPECT_EQ(LocalizationManager::GetTranslation(c.term, options), c.shaped ? rtl::Fix(raw) : raw)
        << c.language << " " << c.term;
  }
}

// English is chosen before the scene starts, so the mesh gets Latin text first and must not be
// marked right to left. Changing to Persian later has to turn both the shaping and the flag on for
// the same component.
TEST_F(TranslationDirectionTest, AMeshShowsALatinTextOfALeftToRightLanguageAsItStands) {
  LocalizationManager::SetCurrentLanguage("English");
  Boot();
  EXPECT_EQ(Mesh("Mesh").text, "Question?");
  EXPECT_FALSE(Mesh("Mesh").rightToLeft);
  EXPECT_EQ(Mesh("Name").text, rtl::Fix("ملانصرالدین"));
  LocalizationManager::SetCurrentLanguage("Persian");
  EXPECT_EQ(Mesh("Mesh").text, rtl::Fix("سوال؟"));
  EXPECT_TRUE(Mesh("Mesh").rightToLeft);
}

// The @direction row is a setting and must not be listed among the terms. An unknown language or
// term gives an empty text here.
TEST_F(TranslationDirectionTest, TheTableListsItsTermsAndTheirTexts) {
  EXPECT_EQ(LocalizationManager::GetAllTerms(), (std::vector<std::string>{"hero", "question"}));
  EXPECT_EQ(LocalizationManager::GetTermText("question", "English"), "Question?");
  EXPECT_EQ(LocalizationManager::GetTermText("question", "Klingon"), "");
  EXPECT_EQ(LocalizationManager::GetTermText("nothing", "English"), "");
}

}  // namespace
