#include "sdk/l10n/localization_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "sdk/engine/prefs.h"
#include "sdk/rtl/rtl_fix.h"
#include "sdk/rtl/unicode.h"
#include "tests/sdk/l10n/l10n_fixture.h"

namespace {

using l10n::LocalizationManager;
using l10n_testing::L10nFixture;

// The stored name stays empty here, so falling back to the first language column is not written to
// the preferences.
TEST_F(L10nFixture, WithNoStoredLanguageTextsComeFromTheFirstColumn) {
  EXPECT_EQ(LocalizationManager::StoredLanguage(), "");
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "Persian");
  EXPECT_EQ(LocalizationManager::GetTranslation("level_x"), "مرحله");
}

// A listener is told once per accepted change. The refused name has to leave the stored language
// and the count alone, otherwise labels would refresh for nothing.
TEST_F(L10nFixture, SettingALanguageStoresItsNameAndTellsListeners) {
  int told = 0;
  engine::ScopedListener<> listener(LocalizationManager::OnLanguageChanged(), [&] { ++told; });
  EXPECT_TRUE(LocalizationManager::SetCurrentLanguage("English"));
  EXPECT_EQ(engine::PlayerPrefs::GetString(LocalizationManager::kLanguagePreference), "English");
  EXPECT_EQ(LocalizationManager::GetTranslation("level_x"), "level");
  EXPECT_EQ(told, 1);

  EXPECT_FALSE(LocalizationManager::SetCurrentLanguage("Klingon"));
  EXPECT_EQ(LocalizationManager::StoredLanguage(), "English");
  EXPECT_EQ(told, 1);
}

// The name goes straight into the preferences because SetCurrentLanguage refuses a language the
// table lacks. StoredLanguage gives back what was saved, while CurrentLanguage gives one the table
// can serve.
TEST_F(L10nFixture, AStoredLanguageTheTableLacksFallsBackToTheFirst) {
  engine::PlayerPrefs::SetString(LocalizationManager::kLanguagePreference, "Turkish");
  EXPECT_EQ(LocalizationManager::StoredLanguage(), "Turkish");
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "Persian");
}

// The language is kept between lookups; every way its preference changes must reach them.
TEST_F(L10nFixture, LookupsFollowEveryChangeOfTheStoredLanguage) {
  using engine::PlayerPrefs;
  const char* key = LocalizationManager::kLanguagePreference;
  EXPECT_EQ(LocalizationManager::GetTranslation("level_x"), "مرحله");
  PlayerPrefs::SetString(key, "English");
  EXPECT_EQ(LocalizationManager::GetTranslation("level_x"), "level");

  EXPECT_THROW(PlayerPrefs::Transaction([&] {
                 PlayerPrefs::SetString(key, "Persian");
                 EXPECT_EQ(LocalizationManager::GetTranslation("level_x"), "مرحله");
                 throw std::runtime_error("dropped");
               }),
               std::runtime_error);
  EXPECT_EQ(LocalizationManager::GetTranslation("level_x"), "level");

  PlayerPrefs::DeleteKey(key);
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "Persian");
  PlayerPrefs::SetString(key, "English");
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "English");
  PlayerPrefs::DeleteAll();
  EXPECT_EQ(LocalizationManager::StoredLanguage(), "");

  PlayerPrefs::SetString(key, "English");
  EXPECT_EQ(LocalizationManager::StoredLanguage(), "English");
  const std::filesystem::path other = dataFolder() / "other";
  std::filesystem::create_directories(other);
  engine::Application::SetDataFolder(other.string());
  EXPECT_EQ(LocalizationManager::StoredLanguage(), "");
}

TEST_F(L10nFixture, TranslationPutsInParametersThenShapesRightToLeftLanguagesOnly) {
  const l10n::Parameters coins{{"COIN_COUNT", "50"}};
  struct Case {
    const char* language;
    l10n::TranslateOptions options;
    std::string expected;
  };
  // With keepNumbers set, the expected text uses Fix with its third argument false, so 50 keeps
  // its ASCII digits. With a null parameter pointer the {COIN_COUNT} place stays in the text and
  // is shaped along with it.
  const Case cases[] = {
      {"Persian", {false, false, &coins}, "50 سکه"},
      {"Persian", {true, false, &coins}, rtl::Fix("50 سکه")},
      {"Persian", {true, true, &coins}, rtl::Fix("50 سکه", false, false)},
      {"Persian", {true, false, nullptr}, rtl::Fix("{COIN_COUNT} سکه")},
      {"English", {true, false, &coins}, "50 coins"},
      {"English", {false, false, nullptr}, "{COIN_COUNT} coins"},
  };
  for (const Case& c : cases) {
    LocalizationManager::SetCurrentLanguage(c.language);
    EXPECT_EQ(LocalizationManager::GetTranslation("coins", c.options), c.expected)
        << c.language << c.options.fixForRTL << c.options.keepNumbers;
  }
  // Guards the cases above: if both calls to Fix gave the same text, the keepNumbers case would
  // prove nothing.
  EXPECT_NE(rtl::Fix("50 سکه"), rtl::Fix("50 سکه", false, false));
}

// The line break splits the text before shaping, so the first line stays first. Shaping it as a
// single line would put the second line ahead.
TEST_F(L10nFixture, EscapesInTextsBecomeLineBreaksAndShapingKeepsTheLines) {
  EXPECT_EQ(LocalizationManager::GetTranslation("two_lines"), "یک\nدو");
  EXPECT_EQ(LocalizationManager::GetTranslation("two_lines", {true}), rtl::Fix("یک") + "\n" + rtl::Fix("دو"));
}

TEST_F(L10nFixture, AnUnknownTermGivesAnEmptyTextAndALogLine) {
  EXPECT_EQ(LocalizationManager::GetTranslation("no_such_term"), "");
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "no_such_term"));
}

TEST(ApplyParameters, ReplacesKnownPlacesOnly) {
  const l10n::Parameters p{{"A", "1"}, {"LONG_NAME", "x}y"}};
  struct Case {
    const char* text;
    const char* expected;
  };
  // A place with no matching parameter, or without its closing brace, is kept letter for letter.
  // In "{{A}}" the inner {A} is replaced and the outer braces stay, which gives "{1}".
  const Case cases[] = {
      {"{A}", "1"},
      {"a{A}b{A}c", "a1b1c"},
      {"{LONG_NAME}", "x}y"},
      {"{B} and {A}", "{B} and 1"},
      {"{{A}}", "{1}"},
      {"open { only", "open { only"},
      {"{A", "{A"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LocalizationManager::ApplyParameters(c.text, p), c.expected) << c.text;
}

// The number after "terms:" counts lines from 1 with the header included, so a repeated term is
// reported where it appears the second time. A table with no header row has no line to name.
TEST_F(L10nFixture, TableProblemsNameTheLine) {
  struct Case {
    const char* table;
    const char* problem;  // empty: none
  };
  const Case cases[] = {
      {"Language\tPersian\n", "terms:1: the first row must be \"Term\" followed by the language names"},
      {"Term\tPersian\tEnglish\nshort\tکوتاه\n", "terms:2: expected 3 cells, found 2"},
      {"Term\tPersian\n@direction\tup\n", "terms:2: direction must be rtl or ltr, not \"up\""},
      {"Term\tPersian\na\tالف\na\tب\n", "terms:3: term \"a\" appears twice"},
      {"# only a comment\n\n", "terms: no header row"},
      {"\xEF\xBB\xBFTerm\tPersian\r\n# comment\r\na\tالف\r\n", ""},
  };
  for (const Case& c : cases) {
    const auto problems = LocalizationManager::LoadTableText(c.table);
    if (*c.problem == 0) {
      EXPECT_TRUE(problems.empty()) << c.table;
      EXPECT_EQ(LocalizationManager::GetTranslation("a"), "الف");
    } else {
      // ASSERT stops here on a wrong count, since problems[0] must not be read from an empty list.
      ASSERT_EQ(problems.size(), 1u) << c.table;
      EXPECT_EQ(problems[0], c.problem);
    }
  }
}

// A failed load also drops the table the fixture had loaded, so no language column is left and the
// current language is empty.
TEST_F(L10nFixture, AMissingTableFileIsLoggedAndLeavesNoTerms) {
  EXPECT_FALSE(LocalizationManager::LoadTable((dataFolder() / "none.tsv").string()));
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "none.tsv"));
  EXPECT_FALSE(LocalizationManager::HasTerm("level_x"));
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "");
}

// The game's own table in the assets folder.
class GameTermsTest : public L10nFixture {
 protected:
  void SetUp() override {
    L10nFixture::SetUp();
    engine::Application::SetAssetsFolder(l10n_testing::SourceDir() + "/assets");
    LocalizationManager::Unload();  // the next use reads the assets' table
  }
};

// Looks for a character of the Arabic block other than the Persian digits U+06F0 to U+06F9, so
// digits alone do not count. Shaped glyphs lie outside this block, so the text has to be passed
// unshaped.
bool HasArabicLetter(const std::string& text) {
  for (char32_t c : rtl::DecodeUtf8(text))
    if (c >= 0x0600 && c <= 0x06FF && !(c >= 0x06F0 && c <= 0x06F9)) return true;
  return false;
}

TEST_F(GameTermsTest, EveryTermTheGameAsksForIsThereInAllFiveLanguages) {
  const std::vector<std::string> languages{"Persian", "Fazari", "Azerbaijani", "Turkish", "English"};
  EXPECT_EQ(LocalizationManager::GetAllLanguages(), languages);
  std::vector<std::string> terms{"rewarded_advertise_finished", "not_registered", "validation_gender",
                                 "validation_age", "validation_alias_name", "validation_phone_number",
                                 "friend_invite_header", "friend_invite_text", "level_x"};
  for (int i = 1; i <= 8; ++i) terms.push_back("character_" + std::to_string(i));
  // Comes after GetAllLanguages, which has made the manager read the assets' table, so a problem
  // in that table would already be in the log.
  EXPECT_FALSE(log.Contains(engine::LogType::Error, "terms"));

  for (const std::string& language : languages) {
    LocalizationManager::SetCurrentLanguage(language);
    const bool rtl = language == "Persian" || language == "Fazari";
    EXPECT_EQ(LocalizationManager::IsRightToLeft(language), rtl);
    for (const std::string& term : terms) {
      const std::string text = LocalizationManager::GetTranslation(term);
      EXPECT_FALSE(text.empty()) << term << " in " << language;
      // Works in both directions: a right-to-left language must show Arabic letters, and the other
      // three must not, which catches a text put in the wrong column.
      EXPECT_EQ(HasArabicLetter(text), rtl) << term << " in " << language << ": " << text;
    }
    // No parameters are passed, so the places must still be in the text in every language for the
    // caller to fill.
    EXPECT_NE(LocalizationManager::GetTranslation("friend_invite_header").find("{COIN_COUNT}"), std::string::npos);
    EXPECT_NE(LocalizationManager::GetTranslation("friend_invite_text").find("{PERSON_COUNT}"), std::string::npos);
  }
}

}  // namespace
