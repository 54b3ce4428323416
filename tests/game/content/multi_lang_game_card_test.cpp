/*
 * A multi-language card keeps a list of texts, each tagged with a language, and these tests check
 * which one a call picks. Calls without a language follow the current language, set through the
 * stored preference or the localization manager; calls with one search for that language directly.
 * Both take the first matching text and return it as stored, without the tab and space handling of
 * a plain card. The extended form differs: it looks up whole cards in a map by language, and
 * without a language it uses its own text.
 */
#include "game/content/multi_lang_game_card.h"

#include <gtest/gtest.h>

#include "sdk/engine/application.h"
#include "sdk/engine/prefs.h"
#include "sdk/l10n/localization_manager.h"
#include "tests/support/scene_fixture.h"

namespace {

using lumvero::Languages;
using Chars = std::vector<char16_t>;

Chars C(const char16_t* s) { return Chars(s, s + std::char_traits<char16_t>::length(s)); }

class MultiLangTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    engine::Application::SetDataFolder(dataFolder().string());
    // A header row without terms is enough here, since the tests need the language names and no
    // translations. "Klingon" is not among them.
    l10n::LocalizationManager::LoadTableText("Term\tPersian\tFazari\tAzerbaijani\tTurkish\tEnglish\n");
    // Import takes the keypad before the question and the answer. The tab in this question shows
    // later that stored text comes back unwidened.
    card.Import(Languages::faz, C(u"ایکیبر"), u"سوال\tfaz", C(u"بیر ایکی"));
    card.Import(Languages::fa, C(u"یکدو "), u"سوال fa", C(u"یک دو"));
    card.Import(Languages::az, C(u"birk "), u"sual az", C(u"bir iki"));
    // A second Persian text is appended, not merged or swapped in, so a lookup that took the last
    // match would return this one.
    card.Import(Languages::fa, C(u"x"), u"second fa", C(u"x"));
  }
  void TearDown() override {
    l10n::LocalizationManager::Unload();
    SceneFixture::TearDown();
  }
  lumvero::MultiLangGameCard card;
};

TEST_F(MultiLangTest, ShowsTheTextOfTheCurrentLanguage) {
  struct Case {
    const char* stored;  // nullptr: none stored
    std::u16string question;
    Chars answer;
  };
  const Case cases[] = {
      {nullptr, u"سوال\tfaz", C(u"بیر ایکی")},
      {"Persian", u"سوال fa", C(u"یک دو")},
      {"Azerbaijani", u"sual az", C(u"bir iki")},
      {"Fazari", u"سوال\tfaz", C(u"بیر ایکی")},
      {"Klingon", u"سوال\tfaz", C(u"بیر ایکی")},
  };
  for (const Case& c : cases) {
    // The card is not rebuilt between cases, so a changed preference has to take effect on the
    // next call. With none stored, or a name that is not known, Fazari is used.
    if (c.stored)
      engine::PlayerPrefs::SetString(l10n::LocalizationManager::kLanguagePreference, c.stored);
    else
      engine::PlayerPrefs::DeleteKey(l10n::LocalizationManager::kLanguagePreference);
    const lumvero::IGameCard& shown = card;
    EXPECT_EQ(shown.GetQuestion(), c.question) << (c.stored ? c.stored : "none");
    EXPECT_EQ(shown.GetAnswer(), c.answer);
    EXPECT_EQ(shown.AnswerText(), std::u16string(c.answer.begin(), c.answer.end()));
  }
}

TEST_F(MultiLangTest, AnswerSpacesAreSlotsAndTheShortDescriptionIsNotShown) {
  l10n::LocalizationManager::SetCurrentLanguage("Persian");
  card.shortDescription = "اعداد";
  lumvero::GameCard plain;
  plain.SetAnswer(C(u"یک دو"));
  // The Persian answer has four letters and one space. The plain card drops the space and gives
  // four slots; this card keeps it and gives five.
  EXPECT_EQ(card.GetAnswer().size(), plain.GetAnswer().size() + 1);
  EXPECT_EQ(card.AnswerText(), u"یک دو");
  // Index 1 is the first Persian import, and the keypad is a reference into that entry, not a
  // copy.
  EXPECT_EQ(&card.GetKeypadChars(), &card.texts[1].text.keypad);
}

TEST_F(MultiLangTest, PerLanguageOperationsTakeTheFirstTextAsStored) {
  EXPECT_EQ(card.GetQuestion(Languages::faz), u"سوال\tfaz");  // no tab replacement
  EXPECT_EQ(card.GetQuestion(Languages::fa), u"سوال fa");
  EXPECT_EQ(card.GetAnswerChars(Languages::az), C(u"bir iki"));
  EXPECT_EQ(card.GetKeypadChars(Languages::az), C(u"birk "));
  EXPECT_EQ(card.texts.size(), 4u);
  EXPECT_EQ(card.texts.back().text.question, u"second fa");
}

TEST_F(MultiLangTest, ALanguageWithoutTextGivesEmptyTexts) {
  // English is a known language but has no text on this card. The result is empty; there is no
  // fallback to the Fazari text, unlike for an unknown language name.
  l10n::LocalizationManager::SetCurrentLanguage("English");
  EXPECT_EQ(card.GetQuestion(), u"");
  EXPECT_TRUE(card.GetAnswer().empty());
  EXPECT_TRUE(card.GetKeypadChars().empty());
}

TEST_F(MultiLangTest, ExtendedFormLooksUpItsMapAndOtherwiseUsesItsOwnText) {
  lumvero::ExtendedGameCard fa;
  fa.SetQuestion(u"a\tb");
  fa.SetKeypad(C(u"xy"));
  fa.SetAnswer(C(u"x y"));
  lumvero::MultiLangExtendedGameCard multi;
  multi.SetQuestion(u"own");
  multi.SetAnswer(C(u"o w n"));
  // The map holds plain pointers and the card does not own them, so fa has to outlive multi's use
  // of it.
  multi.card[Languages::fa] = &fa;

  // The mapped card's own getters answer here, so the tab is widened and the space is dropped from
  // "x y".
  EXPECT_EQ(multi.GetQuestion(Languages::fa), u"a    b");
  EXPECT_EQ(multi.GetAnswerChars(Languages::fa), C(u"xy"));
  EXPECT_EQ(&multi.GetKeypadChars(Languages::fa), &fa.text.keypad);
  EXPECT_EQ(multi.GetQuestion(Languages::en), u"");
  EXPECT_TRUE(multi.GetKeypadChars(Languages::en).empty());

  l10n::LocalizationManager::SetCurrentLanguage("Persian");
  // The current language is Persian and a Persian card is mapped, yet calls without a language
  // still read multi's own text.
  EXPECT_EQ(multi.GetQuestion(), u"own");
  EXPECT_EQ(multi.GetAnswer(), C(u"own"));
}

TEST(Languages, NamesMapToCardLanguages) {
  // Names must match exactly, case included. A lower-case name, a short code or an empty string
  // falls back to Fazari.
  const std::pair<const char*, Languages> cases[] = {
      {"Fazari", Languages::faz}, {"Persian", Languages::fa}, {"Azerbaijani", Languages::az},
      {"Turkish", Languages::tr}, {"English", Languages::en}, {"", Languages::faz},
      {"persian", Languages::faz}, {"fa", Languages::faz},
  };
  for (const auto& [name, language] : cases) EXPECT_EQ(lumvero::LanguageFromName(name), language) << name;
  for (Languages l : lumvero::kAllLanguages) EXPECT_EQ(lumvero::LanguageFromCode(lumvero::LanguageCode(l)), l);
  EXPECT_EQ(static_cast<int>(Languages::en), 4);
  // Codes have no fallback: a full name is not a code and gives no value, so callers can tell an
  // unknown code from a real one.
  EXPECT_FALSE(lumvero::LanguageFromCode("Persian"));
}

}  // namespace
