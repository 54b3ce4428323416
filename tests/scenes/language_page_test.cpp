// The language page on the settings popups: each button stores its language; the play scene then
// replays its level with the card's texts, direction and slots in the new language, and the
// settings' captions and the hero's name follow.
#include <gtest/gtest.h>

#include <string>

#include "game/content/multi_lang_game_card.h"
#include "game/screens/alert.h"
#include "game/screens/close_button.h"
#include "scenes/language_page.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/ui.h"
#include "sdk/l10n/localization_manager.h"
#include "sdk/rtl/rtl_fix.h"
#include "tests/scenes/screens_fixture.h"

namespace lumvero::testing {
namespace {

using l10n::LocalizationManager;

struct LanguageCase {
  const char* button;    // the page's button
  const char* language;  // the stored language name
  const char* code;      // the card language preference
  const char* question;  // the card's question in that language
  bool rightToLeft;      // the slots fill from the right
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.language; }

class LanguagePageTest : public ScreensRun, public ::testing::WithParamInterface<LanguageCase> {
 protected:
  void SetUp() override {
    ScreensRun::SetUp();
    auto card = std::make_unique<MultiLangGameCard>();
    card->level = 1;
    card->name = "level_1";
    auto text = [](const char16_t* question, const char16_t* answer) {
      GameCard::Text t;
      t.question = question;
      t.answer = ToChars(ToUtf8(std::u16string(answer)));
      t.keypad = t.answer;
      return t;
    };
    card->texts = {{Languages::fa, text(u"آن چیست؟", u"آب")},
                   {Languages::faz, text(u"او نه‌دیر؟", u"سو")},
                   {Languages::az, text(u"O nədir?", u"su")},
                   {Languages::tr, text(u"O nedir?", u"su")},
                   {Languages::en, text(u"What is it?", u"ab")}};
    content_.cards.push_back(card.get());
    cards_.push_back(std::move(card));
    StoreProgress(0, 1, 100);
    engine::PlayerPrefs::SetString(LocalizationManager::kLanguagePreference, "Persian");
  }
  Questioner& Page() { return *Find("QuestionPage").GetComponent<Questioner>(); }
  engine::GridLayoutGroup& Slots() { return *Find("AnswerPad").GetComponent<engine::GridLayoutGroup>(); }
  std::string Caption(const std::string& button) {
    return Find(button).FindChild("Caption")->GetComponent<engine::Text>()->text;
  }
  void ChooseLanguage(const std::string& button) {
    ASSERT_TRUE(Click("SettingsButton"));
    Step(12);
    ASSERT_TRUE(Click("LanguageButton"));
    Step(12);
    ASSERT_FALSE(Find("LanguagePage").GetComponent<Alert>()->closeButton->closed) << "the page is open";
    ASSERT_TRUE(Click(button));
  }
};

TEST_P(LanguagePageTest, EachButtonStoresItsLanguageAndThePlayFollows) {
  const LanguageCase& c = GetParam();
  Play(1);
  ChooseLanguage(c.button);
  EXPECT_EQ(LocalizationManager::StoredLanguage(), c.language);
  EXPECT_EQ(engine::PlayerPrefs::GetString(scenes::kLanguageCodePreference, ""), c.code);
  // The level is played again in the new language.
  AfterFade();
  EXPECT_EQ(Active(), "Game Scene");
  const std::string question = c.question;
  EXPECT_EQ(Label("Question"), c.rightToLeft ? rtl::Fix(question) : question);
  EXPECT_EQ(Slots().startCorner, c.rightToLeft ? engine::GridLayoutGroup::Corner::UpperRight
                                               : engine::GridLayoutGroup::Corner::UpperLeft);
  EXPECT_EQ(Page().SlotCount(), 2);
  // The card-kind label in the language: as the card gives it right to left, said in the
  // language left to right.
  const std::string kind = c.rightToLeft ? std::string("لومورو") : LocalizationManager::GetTermText("card_kind_plain", c.language);
  EXPECT_EQ(Label("TypeName"), c.rightToLeft ? rtl::Fix(kind) : kind);
  // The settings' captions speak the language too.
  const std::string language = LocalizationManager::GetTermText("settings_language", c.language);
  EXPECT_EQ(Caption("LanguageButton"), c.rightToLeft ? rtl::Fix(language) : language);
  const std::string next = LocalizationManager::GetTermText("win_next_level", c.language);
  EXPECT_EQ(Caption("NextLevelButton"), c.rightToLeft ? rtl::Fix(next) : next);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, LanguagePageTest,
    ::testing::Values(LanguageCase{"Language_Persian", "Persian", "fa", "آن چیست؟", true},
                      LanguageCase{"Language_Fazari", "Fazari", "faz", "او نه‌دیر؟", true},
                      LanguageCase{"Language_Azerbaijani", "Azerbaijani", "az", "O nədir?", false},
                      LanguageCase{"Language_Turkish", "Turkish", "tr", "O nedir?", false},
                      LanguageCase{"Language_English", "English", "en", "What is it?", false}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.language); });

// The menu's page changes the labels in place; the chosen button is marked.
TEST_F(LanguagePageTest, TheMenuChangesItsLabelsAtOnceAndMarksTheChoice) {
  StartGame();
  ASSERT_EQ(Active(), "Main Menu");
  EXPECT_EQ(Caption("PlayButton"), rtl::Fix(LocalizationManager::GetTermText("menu_play", "Persian")));
  for (CloseButton* close : engine::FindObjectsOfType<CloseButton>())
    EXPECT_TRUE(close->closed) << close->gameObject().name() << " starts open";
  ChooseLanguage("Language_English");
  Step();
  EXPECT_EQ(Active(), "Main Menu");
  EXPECT_EQ(Caption("PlayButton"), "Play");
  EXPECT_EQ(Caption("LanguageButton"), "Language");
  EXPECT_EQ(Find("MusicSwitchCaption").GetComponent<engine::Text>()->text, "Music");
  auto tint = [&](const std::string& button) { return Find(button).GetComponent<engine::Image>()->color; };
  EXPECT_NE(tint("Language_English").b, tint("Language_Persian").b) << "the chosen language is marked";
  EXPECT_FLOAT_EQ(tint("Language_Persian").b, 1.0f);
  // Each language's name in its own language, whatever the current one.
  EXPECT_EQ(Caption("Language_Persian"), rtl::FixLine("فارسی"));
  EXPECT_EQ(Caption("Language_Fazari"), rtl::FixLine("آذربایجانجا"));
  EXPECT_EQ(Caption("Language_Azerbaijani"), "Azərbaycanca");
  EXPECT_EQ(Caption("Language_Turkish"), "Türkçe");
}

// A Persian card in English: the question is the shaped text, and the answer fills from the right.
TEST_F(LanguagePageTest, APersianCardInEnglishIsShapedAndFillsFromTheRight) {
  content_.cards.clear();
  cards_.clear();
  AddCard("ab");
  cards_.back()->text.question = u"آن چیست که هر چه از آن برداری، بزرگتر می‌شود؟";
  cards_.back()->text.answer = ToChars("چاله");
  cards_.back()->text.keypad = ToChars("چالهبم");
  engine::PlayerPrefs::SetString(LocalizationManager::kLanguagePreference, "English");
  Play(1);
  EXPECT_EQ(Label("Question"), rtl::Fix("آن چیست که هر چه از آن برداری، بزرگتر می‌شود؟"));
  EXPECT_EQ(Label("TypeName"), "Lumvero");
  EXPECT_EQ(Slots().startCorner, engine::GridLayoutGroup::Corner::UpperRight);
  TypeLetters("چ");
  EXPECT_EQ(Slots().startCorner, engine::GridLayoutGroup::Corner::UpperRight);
  Slots().Layout();
  EXPECT_GT(Page().Slot(0)->transform().anchoredPosition.x, Page().Slot(1)->transform().anchoredPosition.x + 1)
      << "the first letter is the rightmost";
}

}  // namespace
}  // namespace lumvero::testing
