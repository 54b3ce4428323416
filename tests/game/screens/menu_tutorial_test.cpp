#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/menu_tutorial.h"
#include "game/screens/reverse_mask.h"
#include "sdk/engine/core/scene.h"
#include "tests/game/screens/screens_fixture.h"

namespace lumvero::testing {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// Keeps the last message it was given, so that tests can compare the tip text.
struct FakeHelpBox : engine::Component {
  std::string message;
  void SetMessage(const std::string& m) { message = m; }
};

// Sets the whole layout of a rectangle at once. Where both anchors are equal, size is the real
// size; where they differ, it is added to the span between them, so a zero size fills the span
// exactly.
RectTransform& Rect(GameObject& g, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position, Vector2 size) {
  RectTransform& t = g.transform();
  t.anchorMin = anchorMin;
  t.anchorMax = anchorMax;
  t.pivot = pivot;
  t.anchoredPosition = position;
  t.sizeDelta = size;
  return t;
}

// Anchors and pivot all sit in the middle, so position is the offset between the two centres: {0,
// -300} on the 1920-high canvas puts the centre at 660.
RectTransform& Centered(GameObject& g, Vector2 position, Vector2 size) {
  return Rect(g, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
}

// The menu: "Canvas" with two controls, and the tutorial overlay over it.
void BuildMenu(engine::Scene&) {
  GameObject& canvas = GameObject::Create("Canvas");
  canvas.transform().StretchToParent();
  Centered(GameObject::Create("Play", &canvas), {0, -300}, {400, 150});
  Centered(GameObject::Create("Top Button", &canvas), {0, 850}, {200, 100});
  GameObject& action = GameObject::Create("Action", &canvas);
  // Not interactable, which a step's actions must ignore when they click it.
  action.AddComponent<engine::Button>().interactable = false;

  GameObject& overlay = GameObject::Create("Tutorial", &canvas);
  overlay.transform().StretchToParent();
  auto& tutorial = overlay.AddComponent<MenuTutorial>();
  GameObject& maskObject = GameObject::Create("Mask", &overlay);
  maskObject.transform().StretchToParent();
  auto& mask = maskObject.AddComponent<ReverseMask>();
  mask.BindHelpBox<FakeHelpBox>();
  // The movement test counts from this starting rectangle, 200 x 100 in the middle.
  mask.transparent = &Centered(GameObject::Create("Hole", &maskObject), {0, 0}, {200, 100});
  // Each panel is pinned to its own screen edge by anchor and pivot, so changing its size moves
  // only the side that faces the hole. Left and right grow in width; top and bottom stretch across
  // the mask and grow in height.
  mask.left = &Rect(GameObject::Create("Left", &maskObject), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {10, 10});
  mask.right = &Rect(GameObject::Create("Right", &maskObject), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {10, 10});
  mask.top = &Rect(GameObject::Create("Top", &maskObject), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 10});
  mask.bottom = &Rect(GameObject::Create("Bottom", &maskObject), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 10});
  GameObject& box = GameObject::Create("Help Box", &maskObject);
  box.AddComponent<FakeHelpBox>();
  // The height of 200 and the offset of 120 are behind the numbers in the help box test.
  mask.helpBox = &Centered(box, {120, 0}, {600, 200});
  tutorial.reverseMask = &mask;

  // Looks the target up by name, so the control must already be a child of the canvas.
  auto step = [&](const char* target, const char* text) {
    return MenuTutorial::Help::HelpItem{&canvas.FindChild(target)->transform(), text, std::nullopt};
  };
  // The list must exist, even if empty, before the pushes below dereference it. The group "empty"
  // leaves it out altogether.
  MenuTutorial::Help menu{"menu", std::vector<MenuTutorial::Help::HelpItem>{}};
  menu.items->push_back(step("Play", "start here"));
  menu.items->push_back(step("Top Button", "near the top"));
  menu.items->push_back(step("Play", "and back"));
  // Only the third step has an action, so tests set index to 2 to reach it.
  menu.items->back().actions = std::vector<engine::Ref<engine::Button>>{action.GetComponent<engine::Button>()};
  tutorial.helps.push_back(menu);
  tutorial.helps.push_back({"empty", std::nullopt});
}

class MenuTutorialTest : public ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    BootScene("Main Menu", BuildMenu);
    Step();
  }
  MenuTutorial& Tutorial() { return *Find("Tutorial").GetComponent<MenuTutorial>(); }
  ReverseMask& Mask() { return *Find("Mask").GetComponent<ReverseMask>(); }
  RectTransform& Hole() { return Find("Hole").transform(); }
  float Width(const char* name) { return Find(name).transform().rect().width; }
  float Height(const char* name) { return Find(name).transform().rect().height; }
  // The temporary copy made for a move bears its target's name, so the count for "Play" is 2
  // during a move and 1 again afterwards.
  int Named(const std::string& name) {
    int n = 0;
    engine::WalkLoaded([&](GameObject& g) { n += g.name() == name; }, true);
    return n;
  }
};

TEST_F(MenuTutorialTest, MeasuresTheOverlayWhenTheSceneStarts) {
  EXPECT_FLOAT_EQ(Mask().width, 1080);
  EXPECT_FLOAT_EQ(Mask().height, 1920);
  EXPECT_TRUE(log.Contains("(1080,1920)"));
  // 1080 / 2 - 200 / 2 = 440, with no call to UpdateMask from the test.
  EXPECT_FLOAT_EQ(Width("Left"), 440) << "laid out once at the start";
}

// sideY is the hole's centre measured from the middle of the screen: edges 1285 and 1435 centre on
// 1360, and 1360 - 960 = 400. sideHeight is the hole's own height; the other sizes run from a
// screen edge to the hole.
struct PanelCase {
  Vector2 anchorMin, anchorMax, pivot, position, size;
  float leftWidth, rightWidth, sideHeight, sideY, bottomHeight, topHeight;
};

TEST_F(MenuTutorialTest, PanelsHugTheHole) {
  const PanelCase cases[] = {
      // a 200 x 100 hole in the middle: edges 440, 640, 910, 1010
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, 440, 440, 100, 0, 910, 910},
      // 300 x 150 at (-200, 400): edges 190, 490, 1285, 1435
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, 400}, {300, 150}, 190, 590, 150, 400, 1285, 485},
      // pivot at the lower left: 100 x 80 from (40, -500) off the middle: edges 580, 680, 460, 540
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, -500}, {100, 80}, 580, 400, 80, -460, 460, 1380},
      // stretched between anchors: edges 108, 324, 384, 480
      {{0.1f, 0.2f}, {0.3f, 0.25f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, 108, 756, 96, -528, 384, 1440},
  };
  // The cases share one scene, so every panel has to be recomputed from the hole, with nothing
  // left over from the case before.
  for (const PanelCase& c : cases) {
    Rect(Find("Hole"), c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
    Mask().UpdateMask();
    EXPECT_FLOAT_EQ(Width("Left"), c.leftWidth);
    EXPECT_FLOAT_EQ(Width("Right"), c.rightWidth);
    EXPECT_FLOAT_EQ(Height("Left"), c.sideHeight);
    EXPECT_FLOAT_EQ(Height("Right"), c.sideHeight);
    EXPECT_FLOAT_EQ(Find("Left").transform().anchoredPosition.y, c.sideY);
    EXPECT_FLOAT_EQ(Find("Right").transform().anchoredPosition.y, c.sideY);
    EXPECT_FLOAT_EQ(Find("Left").transform().anchoredPosition.x, 0) << "sides keep their horizontal place";
    EXPECT_FLOAT_EQ(Height("Bottom"), c.bottomHeight);
    EXPECT_FLOAT_EQ(Height("Top"), c.topHeight);
  }
}

TEST_F(MenuTutorialTest, TheSpotlightMovesLinearlyFrameByFrameAndEndsOnTheTarget) {
  // The tip is written as soon as the step begins, while the box appears only with the ninth
  // frame.
  Tutorial().GoToNext("menu");
  EXPECT_TRUE(log.Contains("goto Play"));
  EXPECT_FALSE(Find("Help Box").activeSelf()) << "hidden while moving";
  EXPECT_EQ(Find("Help Box").GetComponent<FakeHelpBox>()->message, "start here");
  // From (0, 0) 200 x 100 to (0, -300) 400 x 150 in 0.3 s: one ninth of the way per frame.
  for (int frame = 1; frame <= 9; ++frame) {
    Step();
    // On frame 3 the hole is a third of the way: y is -100 and the size about 266.7 x 116.7.
    const float u = frame / 9.0f;
    EXPECT_NEAR(Hole().anchoredPosition.y, -300 * u, 1e-3) << "frame " << frame;
    EXPECT_NEAR(Width("Hole"), 200 + 200 * u, 1e-3) << "frame " << frame;
    EXPECT_NEAR(Height("Hole"), 100 + 50 * u, 1e-3) << "frame " << frame;
    EXPECT_NEAR(Width("Left"), 540 - Width("Hole") / 2, 1e-3) << "the panels follow every frame";
    EXPECT_EQ(Find("Help Box").activeSelf(), frame == 9);
  }
  // Compared exactly, unlike the values in the loop: the last frame must land on the target, and
  // the frames after it must not drift.
  EXPECT_EQ(Hole().anchoredPosition, (Vector2{0, -300})) << "exactly on the target";
  Step(3);
  EXPECT_EQ(Hole().anchoredPosition, (Vector2{0, -300}));
  EXPECT_EQ(Named("Play"), 1) << "the temporary copy is gone";
}

// boxY is the centre of the box measured from the middle of the screen. Half the box is 100, so
// above the hole it is top + 10 + 100 - 960, and below it is bottom - 10 - 100 - 960.
struct BoxCase {
  Vector2 position, size;  // of the target, centred
  float boxY;
};

// The box goes beside the hole, never over it: 10 units above when it fits, else 10 below.
TEST_F(MenuTutorialTest, TheHelpBoxGoesAboveTheHoleWhenThereIsRoomElseTenUnitsBelow) {
  const BoxCase cases[] = {
      {{0, 0}, {200, 100}, 160},       // top 1010 + 10 + 100 - 960
      {{0, 850}, {200, 100}, 690},     // room above 60: 1760 - 960 - 100 - 10
      {{0, 700}, {200, 120}, 530},     // room above exactly 200 is not enough: 1600 - 960 - 100 - 10
      {{0, 600}, {200, 120}, 770},     // room above 300: 1620 + 10 + 100 - 960
      {{0, -900}, {200, 100}, -740},   // low on the screen: top 110 + 10 + 100 - 960
      {{0, 0}, {200, 1800}, -860},     // no room on either side: kept inside the screen
  };
  // In the last case the hole spans 60 to 1860. A box below it would centre on -1010, outside the
  // screen, so it is held at 100 - 960 = -860.
  for (const BoxCase& c : cases) {
    Centered(Find("Top Button"), c.position, c.size);
    Mask().StartCoroutine(Mask().GoTo({&Find("Top Button").transform(), "tip", std::nullopt}, 0.3, 0));
    // The move takes nine frames; the tenth checks a settled layout.
    Step(10);
    EXPECT_TRUE(Find("Help Box").activeSelf());
    EXPECT_FLOAT_EQ(Find("Help Box").transform().anchoredPosition.y, c.boxY) << c.position.y;
    EXPECT_FLOAT_EQ(Find("Help Box").transform().anchoredPosition.x, 120) << "keeps its horizontal place";
  }
}

TEST_F(MenuTutorialTest, AGroupOfThreeStepsEndsOnTheFourthPress) {
  const char* targets[] = {"goto Play", "goto Top Button", "goto Play"};
  const char* tips[] = {"start here", "near the top", "and back"};
  for (int i = 0; i < 3; ++i) {
    // The first and third steps both log "goto Play", so without this an old line would satisfy
    // the check.
    log.Clear();
    Tutorial().GoToNext("menu");
    EXPECT_EQ(Tutorial().index, i + 1);
    EXPECT_TRUE(log.Contains(targets[i]));
    Step(10);
    EXPECT_EQ(Find("Help Box").GetComponent<FakeHelpBox>()->message, tips[i]);
  }
  // Showing the last step stores nothing yet. The next press finds index 3 past the three steps,
  // stores the group as done, hides the overlay and sets the index back to 0.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Tutorialmenu"));
  Tutorial().GoToNext("menu");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Tutorialmenu", 0), 1);
  EXPECT_FALSE(Find("Tutorial").activeSelf());
  EXPECT_EQ(Tutorial().index, 0);
}

TEST_F(MenuTutorialTest, UnknownOrEmptyGroupsDoNothing) {
  // A valid group first brings the index to 1, so a reset or an advance by the next two calls
  // would show.
  Tutorial().GoToNext("menu");
  Tutorial().GoToNext("nothing like it");
  Tutorial().GoToNext("empty");
  EXPECT_EQ(Tutorial().index, 1);
  EXPECT_TRUE(Find("Tutorial").activeSelf());
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Tutorialempty"));
}

TEST_F(MenuTutorialTest, AStepsActionsRunWhenTheSpotlightHasArrived) {
  int clicks = 0;
  Find("Action").GetComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
  Tutorial().index = 2;
  Tutorial().GoToNext("menu");
  // Eight frames leave the spotlight one short of its target; the ninth arrives and clicks once.
  Step(8);
  EXPECT_EQ(clicks, 0);
  Step();
  EXPECT_EQ(clicks, 1) << "run as a tap would, even on a button that is not interactable";
}

TEST_F(MenuTutorialTest, EndingTheGroupMidMoveStopsItAndRemovesTheCopy) {
  // Starts at the last step, so the second press ends the group while the move is still running.
  Tutorial().index = 2;
  Tutorial().GoToNext("menu");
  Step(3);
  EXPECT_EQ(Named("Play"), 2);
  Tutorial().GoToNext("menu");
  // Read after the ending press. Only three of the nine frames are used up, so a move that was
  // still alive would shift the hole during the ten steps below.
  const Vector2 stopped = Hole().anchoredPosition;
  Step(10);
  EXPECT_EQ(Hole().anchoredPosition, stopped);
  EXPECT_FALSE(Find("Help Box").activeSelf());
  EXPECT_EQ(Named("Play"), 1);
}

}  // namespace
}  // namespace lumvero::testing
