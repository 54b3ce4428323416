// The game's term table: every term has a text in each of the five languages, the table reads
// without a problem, and each language runs in its own direction.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <string>
#include <vector>

#include "sdk/engine/application.h"
#include "sdk/l10n/localization_manager.h"
#include "sdk/rtl/rtl_fix.h"

namespace {

using l10n::LocalizationManager;

const std::vector<std::string> kLanguages{"Persian", "Fazari", "Azerbaijani", "Turkish", "English"};

class TermCoverageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = engine::Application::assetsFolder() + "/" + LocalizationManager::kTableAsset;
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << "cannot read " << path;
    std::ostringstream text;
    text << file.rdbuf();
    problems = LocalizationManager::LoadTableText(text.str(), path);
  }
  void TearDown() override { LocalizationManager::Unload(); }
  std::vector<std::string> problems;
};

TEST_F(TermCoverageTest, TheTableReadsWithoutAProblem) {
  for (const std::string& problem : problems) ADD_FAILURE() << problem;
  EXPECT_EQ(LocalizationManager::GetAllLanguages(), kLanguages);
}

TEST_F(TermCoverageTest, EveryTermHasATextInEveryLanguage) {
  const std::vector<std::string> terms = LocalizationManager::GetAllTerms();
  ASSERT_GT(terms.size(), 20u);
  for (const std::string& term : terms)
    for (const std::string& language : kLanguages) {
      const std::string text = LocalizationManager::GetTermText(term, language);
      EXPECT_FALSE(text.find_first_not_of(" \t") == std::string::npos)
          << "term \"" << term << "\" has no text in " << language;
    }
}

// The left-to-right languages are written in Latin letters; Persian and Fazari in Persian script
// (a name such as Lumvero aside).
TEST_F(TermCoverageTest, EachLanguageIsWrittenInItsScript) {
  for (const std::string& language : kLanguages) {
    const bool rightToLeft = language == "Persian" || language == "Fazari";
    EXPECT_EQ(LocalizationManager::IsRightToLeft(language), rightToLeft) << language;
    for (const std::string& term : LocalizationManager::GetAllTerms()) {
      const std::string text = LocalizationManager::GetTermText(term, language);
      if (!rightToLeft) {
        EXPECT_FALSE(rtl::HasRtlScript(text)) << "term \"" << term << "\" in " << language << " is in Persian script";
      }
    }
  }
}

// The texts the game writes in its scenes are all in the table.
TEST_F(TermCoverageTest, TheScenesTermsAreInTheTable) {
  for (const char* term :
       {"menu_play", "menu_first_run_hint", "popup_ok", "settings_title", "settings_music", "settings_sfx",
        "settings_voice", "settings_teasing", "settings_language", "settings_larger_text", "settings_high_contrast",
        "language_title", "tutorial_welcome", "tutorial_play", "tutorial_wallet", "tutorial_settings", "tutorial_next",
        "exit_question", "exit_yes", "exit_no", "play_show_question", "win_next_level", "win_report", "win_map",
        "game_complete_title", "store_help_title", "store_help_text", "equivalent_help_title", "equivalent_help_text",
        "blank_word_help_title", "blank_word_help_text", "help_title", "help_text", "start_help_title",
        "start_help_text", "level_x", "character_1", "card_kind_plain", "card_kind_blank_word",
        "card_kind_equivalent"})
    EXPECT_TRUE(LocalizationManager::HasTerm(term)) << term;
}

// What the platform shows goes through the table too: toasts, the report prompt and its answer,
// the share sheet, the rewarded video, the music download card and the house ads.
TEST_F(TermCoverageTest, ThePlatformsTermsAreInTheTable) {
  for (const char* term : {"no_internet",
                           "market_not_installed",
                           "open_failed",
                           "save_failed",
                           "share_copied",
                           "report_title",
                           "report_message",
                           "report_send",
                           "report_cancel",
                           "message_title",
                           "share_title",
                           "share_message",
                           "ad_badge",
                           "ad_reward_ahead",
                           "ad_reward_earned",
                           "ad_leave_question",
                           "ad_stay",
                           "ad_leave",
                           "ad_none",
                           "music_download",
                           "prize_text",
                           "penalty_text",
                           "friend_invite_text",
                           "friend_invite_text_one",
                           "transfer_button",
                           "rewarded_advertise_finished"})
    EXPECT_TRUE(LocalizationManager::HasTerm(term)) << term;
  // Every text a house ad names ("@term") is a term of the table.
  const std::string path = engine::Application::assetsFolder() + "/ads/house_ads.json";
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file) << path;
  std::ostringstream text;
  text << file.rdbuf();
  const std::string ads = text.str();
  int named = 0;
  for (std::size_t at = ads.find("\"@"); at != std::string::npos; at = ads.find("\"@", at + 1)) {
    const std::size_t end = ads.find('"', at + 1);
    const std::string term = ads.substr(at + 2, end - at - 2);
    EXPECT_TRUE(LocalizationManager::HasTerm(term)) << "house ad term " << term;
    ++named;
  }
  EXPECT_GT(named, 10) << "the house ads name their texts";
}

// The game's name is spelt one way in Persian script, and the spaced «ملا نصرالدین».
TEST_F(TermCoverageTest, TheGamesNameIsSpeltOneWay) {
  for (const std::string& term : LocalizationManager::GetAllTerms())
    for (const char* language : {"Persian", "Fazari"}) {
      const std::string text = LocalizationManager::GetTermText(term, language);
      EXPECT_EQ(text.find("لوم‌ور"), std::string::npos)
          << term << " in " << language << " spells the name apart";
      EXPECT_EQ(text.find("ملانصرالدین"), std::string::npos) << term << " in " << language;
    }
}

}  // namespace
