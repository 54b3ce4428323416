// The main menu as the app starts it: its season skin, the way to the level map, the back key
// and exit dialog, and the first-run tutorial.
#include <gtest/gtest.h>

#include <string>

#include "game/ads/advertise.h"
#include "game/screens/close_button.h"
#include "game/screens/main_menu_season_changer.h"
#include "game/screens/menu_tutorial.h"
#include "game/screens/window.h"
#include "sdk/engine/animator.h"
#include "tests/scenes/screens_fixture.h"

namespace lumvero::testing {
namespace {

// Starts the app into its main menu with the progress each test has stored, then works it through
// clicks, the back key and simulated time. The set-up adds three levels and swaps the season music
// for four named clips, so that the name of the playing clip tells which season was chosen.
// Progress has to be stored before StartGame, as the menu picks its skin and its first-run objects
// from it. Without stored progress the player counts as new and gets the tour.
class MainMenuTest : public ScreensRun {
 protected:
  void SetUp() override {
    ScreensRun::SetUp();
    AddLevels(3);
    content_.sounds.seasonMusic.clear();
    // Names count from 1 while the list counts from 0: season_music_1 is the clip at index 0.
    for (int i = 1; i <= 4; ++i)
      content_.sounds.seasonMusic.push_back(
          std::make_shared<const engine::AudioClip>(engine::AudioClip{"season_music_" + std::to_string(i), 90, ""}));
  }
  CloseButton& ExitNo() { return *Find("ExitNo").GetComponent<CloseButton>(); }
};

struct MenuSeasonCase {
  int levelReached;
  // The index of the one MenuSeason_ object that should be active.
  int decoration;
  const char* clip;
};

class MenuSeasonTest : public MainMenuTest, public ::testing::WithParamInterface<MenuSeasonCase> {};

TEST_P(MenuSeasonTest, ShowsTheDecorationBannerAndMusicOfTheStoredLevel) {
  const MenuSeasonCase& c = GetParam();
  StoreProgress(c.levelReached - 1, c.levelReached, 100);
  StartGame();
  EXPECT_EQ(Active(), "Main Menu");
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Find("MenuSeason_" + std::to_string(i)).activeSelf(), i == c.decoration) << i;
  const auto& banner = Find("MenuSeason_" + std::to_string(c.decoration)).FindChild("IconBanner")->GetComponent<BannerViewer>();
  // Every decoration has a banner of its own, so the pointers are compared to make sure the
  // adverts use the one on show.
  EXPECT_EQ(Find("Advertise").GetComponent<Advertise>()->iconBanner.get(), banner);
  EXPECT_EQ(Playing(), c.clip);
  EXPECT_EQ(Find("Fader").GetComponent<engine::Animator>()->TriggerCount("FadeIn"), 1);
}

// Music and decoration change at different levels: 60 already has the second clip but still the
// first decoration. Level 999 lies far beyond the three levels added, so the stored number alone
// decides.
INSTANTIATE_TEST_SUITE_P(Progress, MenuSeasonTest,
                         ::testing::Values(MenuSeasonCase{1, 0, "season_music_1"},
                                           MenuSeasonCase{60, 0, "season_music_2"},
                                           MenuSeasonCase{120, 1, "season_music_3"},
                                           MenuSeasonCase{999, 3, "season_music_4"}));

TEST_F(MainMenuTest, PlayGoesToTheLevelMapAfterTheFadeWithTheMusicPlayingOn) {
  StoreProgress(0, 1, 100);
  StartGame();
  StepSeconds(1);
  ASSERT_TRUE(Click("PlayButton"));
  EXPECT_EQ(Find("Fader").GetComponent<engine::Animator>()->TriggerCount("FadeOut"), 1);
  // The scene changes 1.5 s after the click; at 1.4 s the menu is still active.
  StepSeconds(1.4);
  EXPECT_EQ(Active(), "Main Menu");
  StepSeconds(0.1);
  EXPECT_EQ(Active(), "Choose Mission");
  Step();
  EXPECT_EQ(Playing(), "season_music_1");
  // About 2.5 s have passed since the start. A clip started anew by the map would stand near 0.
  EXPECT_GT(MusicSource().time(), 2.4f) << "the same clip is not started again";
}

TEST_F(MainMenuTest, TheBackKeyOpensTheExitDialogAndASecondOneClosesIt) {
  StoreProgress(0, 1, 100);
  StartGame();
  PressBack();
  EXPECT_FALSE(ExitNo().closed);
  EXPECT_EQ(Find("ExitDialog").GetComponent<engine::Animator>()->TriggerCount("Action"), 1);
  EXPECT_EQ(Clicks(), 1);
  PressBack();
  EXPECT_TRUE(ExitNo().closed);
  EXPECT_EQ(Find("ExitDialog").GetComponent<engine::Animator>()->TriggerCount("Close"), 1);
  EXPECT_EQ(Active(), "Main Menu");
}

TEST_F(MainMenuTest, TheBackKeyClosesAnOpenPopupFirst) {
  StoreProgress(0, 1, 100);
  StartGame();
  ASSERT_TRUE(Click("SettingsButton"));
  CloseButton& settingsClose = *Find("SettingsWindow").FindChild("CloseButton")->GetComponent<CloseButton>();
  ASSERT_FALSE(settingsClose.closed);
  PressBack();
  EXPECT_TRUE(settingsClose.closed);
  EXPECT_TRUE(ExitNo().closed) << "only the open popup closes";
  // With no popup left open, the same key now brings up the exit dialog.
  PressBack();
  EXPECT_FALSE(ExitNo().closed);
}

TEST_F(MainMenuTest, ConfirmingTheExitQuitsOneSecondLater) {
  StoreProgress(0, 1, 100);
  StartGame();
  PressBack();
  ASSERT_TRUE(Click("ExitYes"));
  EXPECT_EQ(CountPlayed(*MusicPlayer::GetInstance()->sfxAudioPlayer, "exit"), 1);
  EXPECT_EQ(Find("Fader").GetComponent<engine::Animator>()->TriggerCount("exit"), 1);
  // The sound and the fade begin with the click, while the quit request must wait for the full
  // second.
  StepSeconds(0.95);
  EXPECT_FALSE(engine::Application::quitRequested());
  StepSeconds(0.05);
  EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(MainMenuTest, AFirstTimePlayerGetsTheTourOfTheMenu) {
  StartGame();
  ASSERT_TRUE(Find("Tutorial").activeSelf());
  // Find throws when there is no such object, so this checks that the hint exists.
  EXPECT_NO_THROW(Find("FirstRunHint"));
  engine::RectTransform& hole = Find("Spotlight").transform();
  // Each click moves the one spotlight on to the next target, and 0.4 s lets it arrive and take
  // the target's width. The fourth click, after the loop, ends the tour and stores that it was
  // seen.
  for (const char* target : {"PlayButton", "Wallet", "SettingsButton"}) {
    ASSERT_TRUE(Click("TutorialNext"));
    StepSeconds(0.4);
    EXPECT_EQ(hole.anchoredPosition, Find(target).transform().anchoredPosition) << target;
    EXPECT_EQ(hole.rect().width, Find(target).transform().rect().width) << target;
    EXPECT_TRUE(Find("HelpBox").activeSelf());
  }
  ASSERT_TRUE(Click("TutorialNext"));
  EXPECT_FALSE(Find("Tutorial").activeSelf());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("TutorialMainMenu", 0), 1);
}

TEST_F(MainMenuTest, APlayerWhoHasFinishedALevelSeesNoFirstRunObjects) {
  StoreProgress(3, 4, 100, /*playedBefore=*/true);
  StartGame();
  Step();
  // Find also returns inactive objects, as the end of the tour shows, so a throw means the object
  // is gone and not merely hidden.
  EXPECT_THROW(Find("Tutorial"), std::runtime_error);
  EXPECT_THROW(Find("FirstRunHint"), std::runtime_error);
}

}  // namespace
}  // namespace lumvero::testing
