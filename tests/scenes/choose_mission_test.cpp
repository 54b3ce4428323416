// The level map as the player reaches it from the menu: the page it opens at, the season skin,
// turning pages, tapping a level and going back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/level_controller.h"
#include "game/screens/choose_mission_manager.h"
#include "game/screens/choose_mission_season_changer.h"
#include "game/screens/my_button.h"
#include "sdk/engine/animator.h"
#include "sdk/l10n/localization_manager.h"
#include "sdk/l10n/localize.h"
#include "tests/scenes/screens_fixture.h"

namespace lumvero::testing {
namespace {

// Opens the map through the menu and reads its pages by index from 0, while the level buttons are
// found by name, counted from 1: "Level_11" is the first button of page 1.
class ChooseMissionTest : public ScreensRun {
 protected:
  // Boots the game and goes to the map the player's way.
  void OpenMap(int levels, int levelFinished) {
    // Levels and progress must be in place before StartGame. A failed ASSERT in this helper leaves
    // only the helper, and the calling test goes on.
    AddLevels(levels);
    StoreProgress(levelFinished, levelFinished + 1, 100);
    StartGame();
    ASSERT_TRUE(Click("PlayButton"));
    AfterFade();
    ASSERT_EQ(Active(), "Choose Mission");
    Step(12);  // the page's buttons have opened
  }
  // Looked up at each call, so it gives the manager of the scene now loaded. Don't keep the
  // reference across a scene change.
  ChooseMissionManager& Manager() { return *Find("LevelMap").GetComponent<ChooseMissionManager>(); }
  engine::GameObject& Page(int index) { return *Manager().Page(index); }
  bool PageOpen(int index) {
    // Asked before the page is touched, as a page may not have been made yet. After that, a single
    // button that is not open makes the whole page count as closed.
    if (!Manager().PageMade(index)) return false;  // no buttons: not open
    engine::GameObject& page = Page(index);
    for (int k = 0; k < page.childCount(); ++k)
      if (!page.GetChild(k).GetComponent<engine::Animator>()->GetBool("open")) return false;
    return true;
  }
  std::string Sprite(const std::string& level) { return Find(level).GetComponent<MyButton>()->image->sprite; }
};

// openPage counts from 0, and current names the button that must carry the current-level sprite.
struct MapCase {
  int levels;
  int levelFinished;
  int openPage;
  const char* current;  // nullptr when every level is won
};

class MapOpeningTest : public ChooseMissionTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(MapOpeningTest, OpensAtThePageOfTheNextLevel) {
  const MapCase& c = GetParam();
  OpenMap(c.levels, c.levelFinished);
  // Rounds up to whole pages of ten: 25 levels give 34 / 10 = 3, and 30 give 39 / 10 = 3, not 4.
  EXPECT_EQ(Manager().maxPage, (c.levels + 9) / 10);
  for (int i = 0; i < Manager().maxPage; ++i) EXPECT_EQ(PageOpen(i), i == c.openPage) << "page " << i;
  if (c.current) {
    EXPECT_EQ(Sprite(c.current), "map/level_current");
  }
}

// The cases sit on the page edges. With 9 won, level 10 is still on page 0; with 10 won, level 11
// opens page 1. With 30 of 30 won, the next level would be on a page 3 that does not exist, so the
// last page, 2, opens.
INSTANTIATE_TEST_SUITE_P(Progress, MapOpeningTest,
                         ::testing::Values(MapCase{25, 0, 0, "Level_1"}, MapCase{25, 9, 0, "Level_10"},
                                           MapCase{25, 10, 1, "Level_11"}, MapCase{25, 25, 2, nullptr},
                                           MapCase{30, 30, 2, nullptr}));

TEST_F(ChooseMissionTest, TheMapsPagesHoldTenLevelsAtTheLayoutsPlaces) {
  OpenMap(25, 0);
  EXPECT_EQ(Page(0).name(), "Season_1");
  EXPECT_EQ(Page(2).name(), "Season_2") << "a short last page repeats the number before it";
  EXPECT_EQ(Page(2).childCount(), 5);
  const auto layouts = scenes::MapLayouts(25);
  ASSERT_EQ(layouts.size(), 1u);
  // Page 1 is compared with layouts[0]: a layout serves several pages, and a slot is the place
  // within the page.
  for (int slot = 0; slot < 10; ++slot)
    EXPECT_EQ(Page(1).GetChild(slot).transform().anchoredPosition, layouts[0].positionList[slot]) << slot;
}

// One layout covers 100 levels, rounded up, so 101 levels need 2 and 450 need 5. Each has all ten
// places, even when the last page would use fewer.
TEST_F(ChooseMissionTest, LayoutsCoverEveryPageAndEverySlot) {
  const struct {
    int levels;
    std::size_t layouts;
  } cases[] = {{1, 1}, {100, 1}, {101, 2}, {200, 2}, {450, 5}};
  for (const auto& c : cases) {
    const auto layouts = scenes::MapLayouts(c.levels);
    EXPECT_EQ(layouts.size(), c.layouts) << c.levels;
    for (const auto& layout : layouts) EXPECT_EQ(layout.positionList.size(), 10u);
  }
}

TEST_F(ChooseMissionTest, ShowsTheSeasonOfThePageWithItsCharacterName) {
  // The next level is 96, and (96 - 1) / 10 is page 9, the last one of season 0. One turn to page
  // 10 must therefore change the season. Seasons count from 0 but the character terms from 1.
  OpenMap(130, 95);  // page 9
  auto& changer = *Find("LevelMap").GetComponent<ChooseMissionSeasonChanger>();
  EXPECT_EQ(changer.season, 0);
  EXPECT_TRUE(Find("Character_0").activeSelf());
  EXPECT_TRUE(Find("MapBackground_0").activeSelf());
  EXPECT_EQ(Find("CharacterName").GetComponent<l10n::Localize>()->term, "character_1");
  ASSERT_TRUE(Click("NextButton"));
  // No frame is stepped after the click, so the season has to change within the click itself.
  EXPECT_EQ(changer.season, 1);
  EXPECT_TRUE(Find("Character_1").activeSelf());
  EXPECT_FALSE(Find("Character_0").activeSelf());
  EXPECT_TRUE(Find("MapBackground_1").activeSelf());
  EXPECT_EQ(Find("CharacterName").GetComponent<l10n::Localize>()->term, "character_2");
  EXPECT_FALSE(Label("CharacterName").empty());
}

TEST_F(ChooseMissionTest, NextAndPreviousTurnThePages) {
  OpenMap(25, 0);
  EXPECT_FALSE(Click("PrevButton"));
  ASSERT_TRUE(Click("NextButton"));
  Step(12);
  EXPECT_TRUE(PageOpen(1));
  EXPECT_FALSE(PageOpen(0));
  ASSERT_TRUE(Click("NextButton"));
  Step(12);
  // 25 levels make pages 0 to 2, so two turns reach the end and a third click is refused, as
  // PrevButton was on page 0.
  EXPECT_FALSE(Click("NextButton"));
  ASSERT_TRUE(Click("PrevButton"));
  Step(12);
  EXPECT_TRUE(PageOpen(1));
}

TEST_F(ChooseMissionTest, TappingALevelPlaysIt) {
  // With 12 won, level 13 is the current one and 14 is still locked; both are on the page that
  // opens.
  OpenMap(25, 12);
  EXPECT_FALSE(Click("Level_14")) << "locked";
  ASSERT_TRUE(Click("Level_13"));
  StepSeconds(1.4);
  EXPECT_EQ(Active(), "Choose Mission");
  AfterFade();
  ASSERT_EQ(Active(), "Game Scene");
  EXPECT_EQ(State::ActiveGameCard()->GetLevel(), 13);
  EXPECT_EQ(Find("Game").GetComponent<Lumvero>()->playerInputs.size(), 3u);
}

TEST_F(ChooseMissionTest, ALevelWhoseCardCannotBePlayedKeepsThePlayerOnTheMap) {
  std::vector<int> asked;
  // Set before OpenMap starts the game. The hook holds a reference to the local list, so it may
  // run only while this test's body does.
  content_.cardPlayable = [&asked](GameCard& card) {
    asked.push_back(card.level);
    return card.level != 13;
  };
  OpenMap(25, 12);
  EXPECT_TRUE(asked.empty()) << "no card is read before its level is tapped";
  // The capture and the cleared calls come after OpenMap, so only what the tap causes is checked.
  engine::LogCapture log;
  android_->ClearCalls();
  ASSERT_TRUE(Click("Level_13"));
  AfterFade();
  EXPECT_EQ(Active(), "Choose Mission");
  // The exact list also shows that one tap asks once, and only about the tapped level.
  EXPECT_EQ(asked, std::vector<int>{13});
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "card " + State::AllGameCards[12]->name + " has error."));
  std::vector<std::string> toasts;
  for (const auto& call : android_->calls())
    if (call.method == "Toast.makeText" && call.args.size() > 1) toasts.push_back(call.args[1]);
  EXPECT_EQ(toasts, std::vector<std::string>{l10n::LocalizationManager::GetTranslation(
                        ChooseMissionManager::kCardErrorTerm)})
      << "the short message";
  // The refusal must not leave the map stuck: turning the page and tapping another level still
  // work.
  ASSERT_TRUE(Click("PrevButton"));
  Step(12);
  ASSERT_TRUE(Click("Level_4"));
  AfterFade();
  EXPECT_EQ(Active(), "Game Scene") << "a sound card opens";
  EXPECT_EQ(State::ActiveGameCard()->GetLevel(), 4);
}

TEST_F(ChooseMissionTest, ThePassedLevelsOpenForAReplay) {
  OpenMap(25, 12);
  // The map opens at page 1, for level 13, so level 4 is one page back.
  ASSERT_TRUE(Click("PrevButton"));
  Step(12);
  EXPECT_EQ(Sprite("Level_4"), "map/level_passed");
  ASSERT_TRUE(Click("Level_4"));
  AfterFade();
  EXPECT_EQ(Active(), "Game Scene");
  EXPECT_EQ(State::ActiveGameCard()->GetLevel(), 4);
}

TEST_F(ChooseMissionTest, TheBackKeyAndTheHomeButtonGoToTheMenu) {
  OpenMap(12, 0);
  // Taken after OpenMap, so the tap on PlayButton is not part of the difference.
  const int clicks = Clicks();
  PressBack();
  EXPECT_EQ(Clicks(), clicks + 1);
  AfterFade();
  EXPECT_EQ(Active(), "Main Menu");
  ASSERT_TRUE(Click("PlayButton"));
  AfterFade();
  ASSERT_TRUE(Click("HomeButton"));
  AfterFade();
  EXPECT_EQ(Active(), "Main Menu");
}

}  // namespace
}  // namespace lumvero::testing
