// The whole game headless, as a player goes through it: the menu, the level map at the right
// page, a level won, the next level, back to the map and the menu, and leaving the game.
#include <gtest/gtest.h>

#include <string>

#include "game/play/level_controller.h"
#include "game/screens/close_button.h"
#include "game/screens/my_button.h"
#include "tests/scenes/screens_fixture.h"

namespace lumvero::testing {
namespace {

class GameRunTest : public ScreensRun {
 protected:
  Lumvero& Game() { return *Find("Game").GetComponent<Lumvero>(); }
  // Clicks a button of the level controller's open win page.
  bool ClickOnWinPage(const std::string& name) {
    engine::GameObject* button = Game().winPageObject ? Game().winPageObject->FindChild(name) : nullptr;
    return button && Click(*button->GetComponent<engine::Button>());
  }
  // Steps until a fresh load of the named scene has run a frame; false after maxSeconds.
  bool ArriveAt(const std::string& scene, double maxSeconds = 3) {
    engine::Ref<engine::GameObject> before(&Find("Canvas"));
    if (StepUntil([&] { return !before && Active() == scene; }, maxSeconds) < 0) return false;
    Step();
    return true;
  }
};

TEST_F(GameRunTest, FromTheMenuThroughTwoLevelsAndOut) {
  AddLevels(12);
  StoreProgress(10, 11, 100);
  StartGame();
  ASSERT_EQ(Active(), "Main Menu");
  ASSERT_EQ(Playing(), "season_music_1");

  // The menu leads to the map, which opens at the page of level 11.
  ASSERT_TRUE(Click("PlayButton"));
  AfterFade();
  ASSERT_EQ(Active(), "Choose Mission");
  Step(12);
  EXPECT_TRUE(Find("Level_11").GetComponent<engine::Animator>()->GetBool("open"));
  EXPECT_FALSE(Find("Level_1").GetComponent<engine::Animator>()->GetBool("open"));

  // The current level plays.
  ASSERT_TRUE(Click("Level_11"));
  AfterFade();
  ASSERT_EQ(Active(), "Game Scene");
  EXPECT_EQ(State::ActiveGameCard()->GetLevel(), 11);
  TypeLetters("kbc");
  StepSeconds(0.75);
  EXPECT_EQ(State::LevelFinished, 11);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelReached", 0), 12);

  // The next-level button reloads the play scene with the next card.
  ASSERT_TRUE(ClickOnWinPage("NextLevelButton"));
  ASSERT_TRUE(ArriveAt("Game Scene"));
  EXPECT_EQ(State::ActiveGameCard()->GetLevel(), 12);
  EXPECT_FALSE(Game().isFinished);
  TypeLetters("lbc");
  StepSeconds(0.75);
  EXPECT_EQ(State::LevelFinished, 12);

  // Back to the map: every level won, the last page is open.
  ASSERT_TRUE(ClickOnWinPage("MapButton"));
  ASSERT_TRUE(ArriveAt("Choose Mission"));
  Step(12);
  EXPECT_TRUE(Find("Level_12").GetComponent<engine::Animator>()->GetBool("open"));
  EXPECT_EQ(Find("Level_12").GetComponent<MyButton>()->image->sprite, "map/level_passed");

  // The back key goes to the menu, then offers the exit dialog; confirming quits a second later.
  PressBack();
  AfterFade();
  ASSERT_EQ(Active(), "Main Menu");
  PressBack();
  ASSERT_FALSE(Find("ExitNo").GetComponent<CloseButton>()->closed);
  ASSERT_TRUE(Click("ExitYes"));
  StepSeconds(0.95);
  EXPECT_FALSE(engine::Application::quitRequested());
  StepSeconds(0.05);
  EXPECT_TRUE(engine::Application::quitRequested());

  // All within the first 50 levels: one clip, never restarted.
  EXPECT_EQ(Playing(), "season_music_1");
  EXPECT_NEAR(MusicSource().time(), engine::Time::time, 0.1);
}

}  // namespace
}  // namespace lumvero::testing
