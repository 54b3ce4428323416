#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/screens/choose_mission_manager.h"
#include "game/screens/choose_mission_season_changer.h"
#include "game/screens/my_button.h"
#include "game/screens/scene_fader.h"
#include "game/screens/switch_session.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/core/scene.h"
#include "tests/game/screens/screens_fixture.h"

namespace lumvero::testing {
namespace {

// The defaults give one layout with a place for each of the ten levels of a page, so a test names
// just the value it bends.
struct MapOptions {
  int perPage = 10;
  int layouts = 1;
  int positions = 10;  // per layout
  // Frames between one button's opening and the next: with 2, the first button changes 2 frames
  // after the page opens and the third after 6.
  int multiplier = 1;
};

engine::Prefab LevelButton() {
  return {"Level", [](engine::GameObject& g) {
            auto& image = g.AddComponent<engine::Image>();
            auto& button = g.AddComponent<engine::Button>();
            g.AddComponent<engine::Animator>();
            auto& level = g.AddComponent<MyButton>();
            level.lockedSprite = "level_locked";
            level.passedSprite = "level_passed";
            level.currentSprite = "level_current";
            level.image = &image;
            level.button = &button;
            level.text = &engine::GameObject::Create("Label", &g).AddComponent<engine::Text>();
            // A mark for "not placed": the layouts below use no negative coordinates, so a button
            // still at this point was given no position.
            g.transform().anchoredPosition = {-1, -1};
            button.onClick.AddListener([ref = engine::Ref<MyButton>(&level)] { ref->OnClickSelectGameCard(); });
          }};
}

// The helpers come in two kinds. AllPages and ButtonCounts go through Page, which makes missing
// buttons; PageNames, ButtonCountsAsTheyStand, Made and PageOpen look without making any. A test
// about when pages are made has to use the second kind first, or its own reading changes the
// result.
class LevelMapTest : public ScreensFixture {
 protected:
  // The map scene with `count` cards, the player having won `levelFinished` levels.
  void Boot(int count, int levelFinished, MapOptions options = {}) {
    // Progress goes in before the boot, because the map picks its page and the look of its buttons
    // while it opens.
    StoreProgress(levelFinished);
    std::vector<GameCard*> cards = MakeCards(count);
    // Cards and options are captured by copy, so the builder does not depend on this call's locals
    // however late it runs.
    auto build = [cards, options](engine::Scene&) {
      AddMusicPlayer();
      engine::GameObject::Create("State").AddComponent<State>().allCards = cards;
      engine::GameObject& faderObject = engine::GameObject::Create("Fader");
      faderObject.AddComponent<SceneFader>();
      engine::GameObject& map = engine::GameObject::Create("Level Map");
      auto& manager = map.AddComponent<ChooseMissionManager>();
      auto& changer = map.AddComponent<ChooseMissionSeasonChanger>();
      // Character i stands for season i, and the season changer shows one of them at a time.
      for (int i = 0; i < 4; ++i) changer.characters.emplace_back(&engine::GameObject::Create("Character " + std::to_string(i)));
      manager.levelsPerSeason = options.perPage;
      manager.parent = &engine::GameObject::Create("Pages").transform();
      manager.nextButton = &engine::GameObject::Create("Next").AddComponent<engine::Button>();
      manager.prevButton = &engine::GameObject::Create("Prev").AddComponent<engine::Button>();
      engine::Ref<ChooseMissionManager> ref(&manager);
      manager.nextButton->onClick.AddListener([ref] { ref->OnClickNextPage(); });
      manager.prevButton->onClick.AddListener([ref] { ref->OnClickPrevPage(); });
      // A position tells its origin: x is 100 times the slot and y is the layout's index. {400, 1}
      // is therefore the fifth slot of the second layout.
      for (int l = 0; l < options.layouts; ++l) {
        LayoutPositions layout;
        for (int slot = 0; slot < options.positions; ++slot)
          layout.positionList.push_back({static_cast<float>(100 * slot), static_cast<float>(l)});
        manager.layoutPositions.push_back(layout);
      }
      manager.levelsLayoutTemplate = {"Page", [options](engine::GameObject& page) {
                                        auto& session = page.AddComponent<SwitchSession>();
                                        session.multiplier = options.multiplier;
                                        session.templateButton = LevelButton();
                                      }};
    };
    // The game scene can be empty, as the tests check just that it becomes the active one.
    engine::SceneManager::SetBuildList({{"Choose Mission", build}, {"Game Scene", [](engine::Scene&) {}}});
    engine::Engine::Get().Boot(0);
    Step();
  }

  ChooseMissionManager& Manager() { return *Find("Level Map").GetComponent<ChooseMissionManager>(); }
  int PageCount() { return static_cast<int>(Manager().levelsLayout.size()); }
  // Every page, each made now if it was not yet.
  std::vector<engine::GameObject*> AllPages() {
    std::vector<engine::GameObject*> pages;
    // Page is called for its side effect too: it fills the page with buttons if that has not
    // happened yet.
    for (int i = 0; i < PageCount(); ++i) pages.push_back(Manager().Page(i));
    return pages;
  }
  std::vector<std::string> PageNames() {
    std::vector<std::string> names;
    for (auto& page : Manager().levelsLayout) names.push_back(page->name());
    return names;
  }
  std::vector<int> ButtonCountsAsTheyStand() {
    std::vector<int> counts;
    for (auto& page : Manager().levelsLayout) counts.push_back(page->childCount());
    return counts;
  }
  std::vector<int> ButtonCounts() {
    std::vector<int> counts;
    for (engine::GameObject* page : AllPages()) counts.push_back(page->childCount());
    return counts;
  }
  // Which pages have their buttons made so far.
  std::vector<bool> Made() {
    std::vector<bool> made;
    for (int i = 0; i < PageCount(); ++i) made.push_back(Manager().PageMade(i));
    return made;
  }
  bool Opened(const std::string& level) { return Find(level).GetComponent<engine::Animator>()->GetBool("open"); }
  // Whether every button of page index is in the "open" state.
  bool PageOpen(int index) {
    engine::GameObject& page = *Manager().levelsLayout.at(static_cast<std::size_t>(index));
    for (int k = 0; k < page.childCount(); ++k)
      if (!page.GetChild(k).GetComponent<engine::Animator>()->GetBool("open")) return false;
    // A page whose buttons are not made passes the loop without a single check, so it has to be
    // ruled out here or it would count as open.
    return page.childCount() > 0;
  }
  int OpenPages() {
    int open = 0;
    for (int i = 0; i < static_cast<int>(Manager().levelsLayout.size()); ++i) open += PageOpen(i);
    return open;
  }
  bool NextOn() { return Find("Next").GetComponent<engine::Button>()->interactable; }
  bool PrevOn() { return Find("Prev").GetComponent<engine::Button>()->interactable; }
};

// One map size with the page names and button counts it must give, both in page order.
struct PagesCase {
  int cards;
  int perPage;
  std::vector<std::string> names;
  std::vector<int> buttons;
};

class PagesTest : public LevelMapTest, public ::testing::WithParamInterface<PagesCase> {};

TEST_P(PagesTest, MakesPagesOfConsecutiveLevels) {
  const PagesCase& c = GetParam();
  Boot(c.cards, 0, {.perPage = c.perPage, .layouts = 4});
  EXPECT_EQ(PageNames(), c.names);
  EXPECT_EQ(ButtonCounts(), c.buttons);
  // maxPage is the number of pages, so the last valid index is one less.
  EXPECT_EQ(Manager().maxPage, static_cast<int>(c.names.size()));
  // Levels stay in order across pages: the first button of each page follows the last of the one before.
  int level = 1;
  for (engine::GameObject* page : AllPages())
    for (int k = 0; k < page->childCount(); ++k, ++level) EXPECT_EQ(page->GetChild(k).name(), "Level_" + std::to_string(level));

}

// The number in a name is the count of levels up to the end of that page, divided by the page size
// and rounded down. With 25 cards the pages end at 10, 20 and 25, which gives 1, 2 and 2 again; 5
// cards give 0. Names can therefore repeat and do not identify a page.
INSTANTIATE_TEST_SUITE_P(
    Counts, PagesTest,
    ::testing::Values(PagesCase{10, 10, {"Season_1"}, {10}}, PagesCase{5, 10, {"Season_0"}, {5}},
                      PagesCase{25, 10, {"Season_1", "Season_2", "Season_2"}, {10, 10, 5}},
                      PagesCase{30, 10, {"Season_1", "Season_2", "Season_3"}, {10, 10, 10}},
                      PagesCase{7, 3, {"Season_1", "Season_2", "Season_2"}, {3, 3, 1}},
                      PagesCase{0, 10, {}, {}}));

// The manager's page and the opened page are kept apart because they differ once every level of a
// full last page is won.
struct OpeningCase {
  int cards;
  int levelFinished;
  int page;         // the manager's page
  int openedPage;   // the page whose buttons open
  const char* current;
  bool next, prev;
};

class OpeningTest : public LevelMapTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(OpeningTest, OpensThePageOfTheNextLevel) {
  const OpeningCase& c = GetParam();
  Boot(c.cards, c.levelFinished);
  // With a multiplier of 1 the tenth button opens 10 frames after its page, so 12 frames see a
  // full page open.
  Step(12);
  EXPECT_EQ(Manager().page, c.page);
  EXPECT_TRUE(PageOpen(c.openedPage));
  EXPECT_EQ(OpenPages(), 1);
  EXPECT_EQ(NextOn(), c.next);
  EXPECT_EQ(PrevOn(), c.prev);
  // The current level's button is the enlarged one. With every level won there is none to look
  // for.
  if (c.current) {
    EXPECT_EQ(Find(c.current).transform().sizeDelta, (engine::Vector2{250, 250}));
  }
}

// The page is the number of won levels divided by 10, rounded down: 9 gives 0, 10 gives 1 and 25
// gives 2. With 30 of 30 won it is 3, one past the last index, and page 2 is opened in its place.
// With 25 of 25 the result is 2, a page that exists.
INSTANTIATE_TEST_SUITE_P(Progress, OpeningTest,
                         ::testing::Values(OpeningCase{30, 0, 0, 0, "Level_1", true, false},
                                           OpeningCase{30, 9, 0, 0, "Level_10", true, false},
                                           OpeningCase{30, 10, 1, 1, "Level_11", true, true},
                                           OpeningCase{30, 25, 2, 2, "Level_26", false, true},
                                           // every level won, last page full: the last page opens
                                           OpeningCase{30, 30, 3, 2, nullptr, false, true},
                                           OpeningCase{25, 25, 2, 2, nullptr, false, true}));

TEST_F(LevelMapTest, AllWonThePreviousButtonTurnsToThePageBeforeTheLast) {
  Boot(30, 30);
  Step(12);
  Click("Prev");
  Step(12);
  // The manager stood at 3 while showing page 2. One step back must skip 2, or the first press
  // would seem to do nothing.
  EXPECT_EQ(Manager().page, 1);
  EXPECT_TRUE(PageOpen(1));
  EXPECT_FALSE(PageOpen(2));
  EXPECT_TRUE(NextOn());
  EXPECT_TRUE(PrevOn());
}

TEST_F(LevelMapTest, TurningPagesClosesOneAndOpensTheOther) {
  Boot(30, 0);
  Step(12);
  // Click reports false for a button that is not interactable, which is how the ends of the map
  // are checked here.
  ASSERT_FALSE(Click("Prev")) << "off on page 0";
  ASSERT_TRUE(Click("Next"));
  Step(12);
  EXPECT_EQ(Manager().page, 1);
  EXPECT_FALSE(PageOpen(0));
  EXPECT_TRUE(PageOpen(1));
  ASSERT_TRUE(Click("Next"));
  Step(12);
  EXPECT_EQ(Manager().page, 2);
  EXPECT_FALSE(NextOn()) << "off on the last page";
  EXPECT_FALSE(Click("Next"));
  ASSERT_TRUE(Click("Prev"));
  Step(12);
  EXPECT_EQ(Manager().page, 1);
  EXPECT_EQ(OpenPages(), 1);
}

// 85 won levels open page 8. Page 9 still belongs to season 0 and page 10 starts season 1, so a
// season spans ten pages. No frame runs between the clicks, so page, season and character have to
// change within the click itself.
TEST_F(LevelMapTest, TurningFromPageNineToTenChangesTheSeason) {
  Boot(120, 85);
  Step(12);
  auto& changer = *Find("Level Map").GetComponent<ChooseMissionSeasonChanger>();
  ASSERT_EQ(Manager().page, 8);
  Click("Next");
  EXPECT_EQ(changer.season, 0);
  EXPECT_TRUE(Find("Character 0").activeSelf());
  Click("Next");
  EXPECT_EQ(Manager().page, 10);
  EXPECT_EQ(changer.season, 1);
  EXPECT_TRUE(Find("Character 1").activeSelf());
  EXPECT_FALSE(Find("Character 0").activeSelf());
  Click("Prev");
  EXPECT_EQ(changer.season, 0);
}

TEST_F(LevelMapTest, ButtonsOpenOneAfterAnotherFrameByFrame) {
  Boot(10, 0, {.multiplier = 2});
  // The page opened in frame 1; child k changes (k + 1) x 2 frames after it.
  for (int frame = 1; frame <= 22; ++frame) {
    for (int k = 0; k < 10; ++k)
      EXPECT_EQ(Opened("Level_" + std::to_string(k + 1)), frame - 1 >= (k + 1) * 2)
          << "frame " << frame << ", child " << k;
    Step();
  }
}

TEST_F(LevelMapTest, ButtonsStandAtTheirLayoutsPositions) {
  Boot(25, 0, {.layouts = 4});
  // Level 25 is on the third page, which opening at page 0 does not fill, so its button has to be
  // made first.
  AllPages();
  EXPECT_EQ(Find("Level_1").transform().anchoredPosition, (engine::Vector2{0, 0}));
  // Level 14 is the fourth button of page 1, hence x = 300. Its y stays 0 because the first ten
  // pages share the first layout.
  EXPECT_EQ(Find("Level_14").transform().anchoredPosition, (engine::Vector2{300, 0}));
  EXPECT_EQ(Find("Level_25").transform().anchoredPosition, (engine::Vector2{400, 0}));
}

// A layout serves ten pages. Level 105 is the fifth button of page 10 and uses layout 1 by right;
// level 205 is on page 20, which would need layout 2 and gets the last one with a warning.
TEST_F(LevelMapTest, PagesBeyondTheLastLayoutUseTheLastOne) {
  Boot(250, 0, {.layouts = 2});
  EXPECT_EQ(Manager().maxPage, 25);
  AllPages();
  EXPECT_EQ(Find("Level_105").transform().anchoredPosition, (engine::Vector2{400, 1}));
  EXPECT_EQ(Find("Level_205").transform().anchoredPosition, (engine::Vector2{400, 1}));
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "no layout for Season_21"));
}

// Running out of positions must not drop a level. The sixth button takes the last place at x =
// 500, and the seventh stays where the template put it.
TEST_F(LevelMapTest, ALayoutWithTooFewPositionsKeepsEveryLevel) {
  Boot(10, 0, {.positions = 6});
  ASSERT_EQ(ButtonCounts(), std::vector<int>{10});
  EXPECT_EQ(Find("Level_6").transform().anchoredPosition, (engine::Vector2{500, 0}));
  EXPECT_EQ(Find("Level_7").transform().anchoredPosition, (engine::Vector2{-1, -1})) << "the template's place";
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "6 positions for 10 levels"));
}

// Without a layout there is no last one to fall back on, yet the pages must still be filled.
TEST_F(LevelMapTest, WithNoLayoutsTheButtonsAreStillMade) {
  Boot(12, 0, {.layouts = 0});
  EXPECT_EQ(ButtonCounts(), (std::vector<int>{10, 2}));
}

// ---- the level buttons ----

struct LookCase {
  int level;
  int levelReached;
  const char* sprite;
  float labelAlpha;
  bool interactable;
  engine::Vector2 size;
  float labelScale;
};

class ButtonLookTest : public ScreensFixture, public ::testing::WithParamInterface<LookCase> {};

TEST_P(ButtonLookTest, ShowsLockedPassedOrCurrent) {
  const LookCase& c = GetParam();
  // No map is booted here, so the reached level is set directly. It has to be in place before
  // SetLevelNumber, which chooses the look.
  State::CurrentLevelReached = c.levelReached;
  BootScene("Choose Mission", [](engine::Scene&) { engine::Instantiate(LevelButton(), engine::GameObject::Create("Page")); });
  auto& button = *Find("Level").GetComponent<MyButton>();
  button.SetLevelNumber(c.level);
  EXPECT_EQ(button.levelIndex, c.level);
  EXPECT_EQ(Label("Level"), std::to_string(c.level));
  EXPECT_EQ(button.image->sprite, c.sprite);
  EXPECT_FLOAT_EQ(button.text->color.a, c.labelAlpha);
  EXPECT_EQ(button.button->interactable, c.interactable);
  EXPECT_EQ(Find("Level").transform().rect().width, c.size.x);
  EXPECT_EQ(Find("Level").transform().rect().height, c.size.y);
  EXPECT_FLOAT_EQ(button.text->transform().localScale.x, c.labelScale);
  EXPECT_FLOAT_EQ(button.text->transform().localScale.y, c.labelScale);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, ButtonLookTest,
    ::testing::Values(LookCase{2, 1, "level_locked", MyButton::kLockedLabelAlpha, false, {100, 100}, 1},
                      LookCase{1, 1, "level_current", 1, true, {250, 250}, 0.8f},
                      LookCase{3, 7, "level_passed", 1, true, {100, 100}, 1},
                      LookCase{7, 7, "level_current", 1, true, {250, 250}, 0.8f},
                      LookCase{8, 7, "level_locked", MyButton::kLockedLabelAlpha, false, {100, 100}, 1}));

TEST_F(LevelMapTest, FreshInstallLevelOneIsCurrentAndTheRestLocked) {
  Boot(20, 0);
  auto look = [&](int level) { return Find("Level_" + std::to_string(level)).GetComponent<MyButton>(); };
  EXPECT_EQ(look(1)->image->sprite, "level_current");
  for (int level = 2; level <= 20; ++level) {
    EXPECT_EQ(look(level)->image->sprite, "level_locked") << level;
    EXPECT_FLOAT_EQ(look(level)->text->color.a, MyButton::kLockedLabelAlpha);
  }
}

struct TapCase {
  int level;
  bool opens;
};

class TapTest : public LevelMapTest, public ::testing::WithParamInterface<TapCase> {};

// With 5 levels won, level 6 is current, so the rows cover a tap on it, on one below it and on one
// above it.
TEST_P(TapTest, AnOpenLevelBecomesTheActiveCardAndThePlaySceneLoads) {
  Boot(20, 5);
  Step(12);
  const std::string name = "Level_" + std::to_string(GetParam().level);
  // A locked button is not interactable, so the click itself must already report false.
  EXPECT_EQ(Click(name), GetParam().opens);
  // The scene changes 1.5 seconds after the tap: still the map at 1.4, the game at 1.5. The locked
  // row waits just as long, to show that nothing loads late.
  StepSeconds(1.4);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Choose Mission");
  StepSeconds(0.1);
  if (GetParam().opens) {
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Game Scene");
    EXPECT_EQ(State::ActiveGameCard()->GetLevel(), GetParam().level);
  } else {
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Choose Mission");
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, TapTest,
                         ::testing::Values(TapCase{6, true},    // current
                                           TapCase{2, true},    // passed: a replay
                                           TapCase{7, false}));  // locked

}  // namespace
}  // namespace lumvero::testing

namespace lumvero::testing {
namespace {

// Follows two separate things: whether a page has its buttons, and whether it is active. A page is
// filled before it is shown, is switched off some time after it closes, and keeps its buttons
// while it is off.
TEST_F(LevelMapTest, OnlyTheShownPageIsInTheFrame) {
  Boot(40, 0);
  auto active = [&] {
    std::vector<bool> out;
    for (auto& page : Manager().levelsLayout) out.push_back(page && page->activeSelf());
    return out;
  };
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"Season_1", "Season_2", "Season_3", "Season_4"}));
  EXPECT_EQ(Made(), (std::vector<bool>{true, true, false, false})) << "the buttons of the page shown and of the one a turn reaches";
  // Read without Page, which would fill the two empty pages and hide the difference.
  EXPECT_EQ(ButtonCountsAsTheyStand(), (std::vector<int>{10, 10, 0, 0}));
  EXPECT_EQ(active(), (std::vector<bool>{true, false, false, false})) << "a page not shown is left out";
  ASSERT_TRUE(Click("Next"));
  Step(12);
  EXPECT_EQ(Made(), (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(active(), (std::vector<bool>{true, true, false, false})) << "the closed page plays its closing first";
  EXPECT_FALSE(PageOpen(0));
  EXPECT_TRUE(PageOpen(1));
  StepSeconds(ChooseMissionManager::kParkDelay);
  EXPECT_EQ(active(), (std::vector<bool>{false, true, false, false}));
  // Turned back before the closed page left: it stays, open.
  ASSERT_TRUE(Click("Prev"));
  // Few frames on purpose: page 1 has closed, but must be shown again before its delay has passed.
  Step(3);
  ASSERT_TRUE(Click("Next"));
  Step(12);
  StepSeconds(ChooseMissionManager::kParkDelay);
  // Page 1 was due to leave after the first turn back. That has to be void once it is shown again,
  // or the page on view would vanish here.
  EXPECT_EQ(active(), (std::vector<bool>{false, true, false, false}));
  ASSERT_TRUE(Click("Prev"));
  Step(12);
  EXPECT_TRUE(PageOpen(0)) << "a page that left the frame opens again";
  // Asking for the counts fills the fourth page, which no turn had reached.
  EXPECT_EQ(ButtonCounts(), (std::vector<int>{10, 10, 10, 10}));
  ASSERT_TRUE(Click("Level_1"));
}

TEST_F(LevelMapTest, OpeningAtALaterPageMakesItAndItsNeighboursOnly) {
  // 4321 divided by 10 gives page 432, which holds levels 4321 to 4330, with 4322 as the current
  // one. Its neighbours 431 and 433 are the pages a turn can reach.
  Boot(10000, 4321);
  EXPECT_EQ(Manager().maxPage, 1000);
  int made = 0;
  for (bool m : Made()) made += m;
  EXPECT_EQ(made, 3);
  EXPECT_TRUE(Made()[431] && Made()[432] && Made()[433]);
  Step(12);
  EXPECT_TRUE(PageOpen(432));
  EXPECT_EQ(Find("Level_4322").GetComponent<MyButton>()->image->sprite, "level_current");
  EXPECT_EQ(Find("Level_4330").GetComponent<MyButton>()->image->sprite, "level_locked");
  // Level 4312 is on page 431, so a neighbour's buttons already show their progress before the
  // page is turned to.
  EXPECT_EQ(Find("Level_4312").GetComponent<MyButton>()->image->sprite, "level_passed");
  // Every page stands under the parent, in order; only the three have buttons.
  engine::GameObject& pages = Find("Pages");
  // Empty pages keep their place under the parent, so a child's index equals its page index even
  // while most of them have no buttons.
  ASSERT_EQ(pages.childCount(), 1000);
  EXPECT_EQ(pages.GetChild(431).name(), "Season_432");
  EXPECT_EQ(pages.GetChild(999).name(), "Season_1000");
  int buttons = 0;
  for (int k = 0; k < pages.childCount(); ++k) buttons += pages.GetChild(k).childCount();
  EXPECT_EQ(buttons, 30);
  // The call fills the last page where it stands; it returns the existing object and does not add
  // a new one.
  ASSERT_EQ(Manager().Page(999), &pages.GetChild(999));
  EXPECT_EQ(pages.GetChild(999).childCount(), 10);
  EXPECT_EQ(Manager().Page(999)->GetChild(9).name(), "Level_10000") << "made once";
  // A second set of buttons would make this 20: asking again for a filled page must add nothing.
  EXPECT_EQ(Manager().Page(999)->childCount(), 10);
  // Both ends are checked: an index equal to maxPage is already out of range.
  EXPECT_EQ(Manager().Page(1000), nullptr);
  EXPECT_EQ(Manager().Page(-1), nullptr);
}

TEST_F(LevelMapTest, APageMadeLaterShowsTheProgressOfTheMapsOpening) {
  // 12 won levels open page 1 and fill pages 0 to 2, which leaves page 3 with levels 31 to 40 to
  // be made after the progress has changed.
  Boot(40, 12);
  Step(12);
  State::CurrentLevelReached = 35;  // progress that changed while the map was open
  ASSERT_TRUE(Click("Next"));
  Step(12);
  ASSERT_TRUE(PageOpen(2));
  ASSERT_TRUE(Made()[3]) << "made by the turn";
  // Judged by 35, levels 31 to 34 would be passed and 35 current. They are locked because the map
  // keeps to the level reached when it opened, which was 13, so pages made at different times
  // agree.
  for (int level = 31; level <= 40; ++level)
    EXPECT_EQ(Find("Level_" + std::to_string(level)).GetComponent<MyButton>()->image->sprite, "level_locked") << level;
  // Making the page with the older value must not leave that value behind in State.
  EXPECT_EQ(State::CurrentLevelReached, 35) << "the progress itself is kept";
}

}  // namespace
}  // namespace lumvero::testing
