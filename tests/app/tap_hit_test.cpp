/*
 * Builds small scenes, lays them out with LayoutLoadedScenes and taps points on the result.
 * HitTest goes through the laid out items and gives the topmost object at the point along with the
 * target that should receive the tap, and Tap then clicks or focuses that target and says whether
 * it was taken. The layout is a snapshot, so it has to be made again once an animation has moved
 * something. The last tests check the geometry beneath this: the Affine transforms and the
 * agreement of the layout with the engine's own rectangles.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "app/ui_layout.h"
#include "tests/support/scene_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector2;

class TapHitTest : public testing_support::SceneFixture {
 protected:
  GameObject& Box(const std::string& name, GameObject* parent, Vector2 position, Vector2 size) {
    GameObject& g = GameObject::Create(name, parent);
    g.transform().anchoredPosition = position;
    g.transform().sizeDelta = size;
    return g;
  }
  engine::Button& MakeButton(const std::string& name, GameObject* parent, Vector2 position, Vector2 size) {
    GameObject& g = Box(name, parent, position, size);
    g.AddComponent<engine::Image>();
    auto& b = g.AddComponent<engine::Button>();
    // The name is captured by value because the listener runs long after this call has returned.
    // The first click on a name creates its entry in the map, so a button that was not clicked has
    // none.
    b.onClick.AddListener([this, name] { ++clicks[name]; });
    return b;
  }

  // Canvas positions are offsets from the canvas centre (540, 960).
  void BuildTree() {
    BootScene("Taps", [this](engine::Scene&) {
      GameObject& root = GameObject::Create("Canvas");
      root.transform().StretchToParent();
      MakeButton("Back", &root, {0, 0}, {400, 400});
      MakeButton("Front", &root, {200, 0}, {400, 400});  // overlaps Back's right half
      GameObject& veil = Box("Veil", &root, {0, 0}, {1080, 1920});
      veil.AddComponent<engine::Image>().raycastTarget = false;  // drawn over everything, lets taps through
      // Covers x from -150 to -50 on top of Back, so the tap at (-75, 30) would land here if
      // inactive objects still counted.
      MakeButton("Inactive", &root, {-100, 0}, {100, 100}).gameObject().SetActive(false);
      MakeButton("Switched Off", &root, {-150, 0}, {100, 100}).set_enabled(false);
      MakeButton("Locked", &root, {0, 300}, {200, 200}).interactable = false;
      // Created after Locked, it would be drawn above it. Moving it to the front of the sibling
      // list puts it underneath, where its 300 pixel square shows 50 pixels past the lock on each
      // side, enough for the tap at x = 130.
      MakeButton("Under Lock", &root, {0, 300}, {300, 300}).gameObject().SetAsFirstSibling();

      auto& labelled = MakeButton("Labelled", &root, {0, -500}, {300, 120});
      Box("Caption", &labelled.gameObject(), {0, 0}, {300, 120}).AddComponent<engine::Text>().text = "Go";

      // A parent turned a quarter counter-clockwise and doubled: its child's 50 x 10 bar, 20 to
      // the parent's right, stands 20 wide and 100 tall, 40 above the parent.
      GameObject& turned = Box("Turned", &root, {-350, 500}, {10, 10});
      turned.transform().rotationZ = 90;
      turned.transform().localScale = {2, 2};
      // The bar ends up between 490 and 590 in height, so the tap at 580 hits. Turned clockwise it
      // would be centred on 460, and unturned on x = -310, and the two taps that must miss are
      // placed there.
      MakeButton("Bar", &turned, {20, 0}, {50, 10});

      auto hidden = std::make_shared<engine::AnimatorController>();
      hidden->startHidden = true;
      GameObject& popup = Box("Popup", &root, {350, -300}, {200, 200});
      popup.AddComponent<engine::Animator>().controller = hidden;
      MakeButton("Popup Button", &popup, {0, 0}, {200, 200});

      auto& toggle = Box("Switch", &root, {-350, -300}, {100, 100});
      toggle.AddComponent<engine::Image>();
      toggle.AddComponent<engine::Toggle>().onValueChanged.AddListener([this](bool) { ++clicks["Switch"]; });
    });
  }

  // Clicks counted by the name of the button or toggle.
  std::map<std::string, int> clicks;
};

TEST_F(TapHitTest, TheTopmostTargetUnderTheTapTakesIt) {
  BuildTree();
  struct Case {
    Vector2 offset;        // from the canvas centre
    const char* hit;       // the object hit, "" for none
    const char* clicked;   // the selectable that clicks, "" for none
  };
  const Case cases[] = {
      {{-170, 150}, "Back", "Back"},            // only Back is there
      {{100, 0}, "Front", "Front"},             // both; Front is later in draw order
      {{350, 0}, "Front", "Front"},
      {{-75, 30}, "Back", "Back"},              // the inactive button is not there
      {{-150, 0}, "Switched Off", ""},          // its image blocks; its switched-off button takes nothing
      {{0, 300}, "Locked", ""},                 // a locked button swallows the tap
      {{130, 300}, "Under Lock", "Under Lock"}, // beside the lock, the button under it takes it
      {{0, -500}, "Caption", "Labelled"},       // the label passes the tap to its button
      {{-350, 580}, "Bar", "Bar"},              // inside the turned bar, near its top
      {{-350, 460}, "", ""},                    // where it would be turned the other way
      {{-310, 500}, "", ""},                    // where it would be unturned
      {{350, -300}, "", ""},                    // the popup is hidden by its animator
      {{-350, -300}, "Switch", "Switch"},       // toggles take taps too
      {{-500, 900}, "", ""},                    // nothing there but the veil
  };
  // One layout serves all the cases, since none of these taps moves or hides anything.
  auto items = app::LayoutLoadedScenes();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tap at " << c.offset.x << "," << c.offset.y);
    clicks.clear();
    Vector2 p{540 + c.offset.x, 960 + c.offset.y};
    app::Hit hit = app::HitTest(items, p);
    EXPECT_EQ(hit.object ? hit.object->name() : "", c.hit);
    // Tap is called for misses and blocked hits as well, and must then return false. The object
    // hit and the target differ for the caption, where the label is hit but its button clicks.
    bool took = app::Tap(hit.target);
    EXPECT_EQ(took, std::string(c.clicked) != "");
    if (std::string(c.clicked) != "") {
      // Looking up a missing name adds it with a count of 0, which fails here. If some other
      // button had clicked, the map would hold two entries and the next check would fail.
      EXPECT_EQ(clicks[c.clicked], 1);
      EXPECT_EQ(clicks.size(), 1u);
    } else {
      EXPECT_TRUE(clicks.empty());
    }
  }
}

TEST_F(TapHitTest, TapsFollowTheAnimatorPose) {
  BuildTree();
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->startHidden = true;
  // When "open" is set, the popup slides in over one second from 400 below its place.
  controller->rules.push_back({"open", 1, {engine::TweenKind::SlideIn, 1.0f, {0, -400}}});
  auto& animator = *Find("Popup").GetComponent<engine::Animator>();
  animator.controller = controller;
  animator.SetBool("open", true);
  StepSeconds(0.5);  // half way in: 200 below its place
  auto items = app::LayoutLoadedScenes();
  const Vector2 place{540 + 350, 960 - 300};
  // The popup reaches 100 above and below its centre. Half way in, that is 300 to 100 below its
  // place, so 280 below hits and 50 above misses. At rest both answers would be the other way
  // round, so a layout that ignored the pose would fail.
  EXPECT_EQ(app::HitTest(items, {place.x, place.y - 280}).object, &Find("Popup Button"));
  EXPECT_EQ(app::HitTest(items, {place.x, place.y + 50}).object, nullptr);
  // 1.1 seconds in all, past the end of the slide.
  StepSeconds(0.6);
  // The old items still hold the half way pose, so the layout is made anew.
  items = app::LayoutLoadedScenes();
  EXPECT_EQ(app::HitTest(items, {place.x, place.y + 50}).object, &Find("Popup Button"));
}

TEST_F(TapHitTest, ATapElsewhereEndsEditingAndATapOnAFieldFocusesIt) {
  BootScene("Fields", [](engine::Scene&) {
    GameObject& a = GameObject::Create("A");
    a.transform().sizeDelta = {200, 100};
    a.transform().anchoredPosition = {0, 200};
    a.AddComponent<engine::Image>();
    a.AddComponent<engine::InputField>();
    GameObject& b = GameObject::Create("B");
    b.transform().sizeDelta = {200, 100};
    b.AddComponent<engine::Image>();
    b.AddComponent<engine::InputField>();
  });
  auto& a = *Find("A").GetComponent<engine::InputField>();
  auto& b = *Find("B").GetComponent<engine::InputField>();
  std::vector<std::string> ended;
  a.onEndEdit.AddListener([&](const std::string&) { ended.push_back("A"); });
  auto items = app::LayoutLoadedScenes();
  // A stands 200 above the centre, so its middle is at 1160. B sits at the centre, and 100 pixels
  // lie between the two fields.
  EXPECT_TRUE(app::Tap(app::HitTest(items, {540, 1160}).target));
  EXPECT_TRUE(a.isFocused());
  EXPECT_EQ(app::FocusedInputField(), &a);
  // Focus moves straight from A to B, and A must report the end of its editing exactly once.
  EXPECT_TRUE(app::Tap(app::HitTest(items, {540, 960}).target));
  EXPECT_FALSE(a.isFocused());
  EXPECT_TRUE(b.isFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"A"});
  // This point is outside both fields. Tap has nothing to give the tap to and returns false, but
  // it still takes the focus away from B.
  EXPECT_FALSE(app::Tap(app::HitTest(items, {100, 100}).target));
  EXPECT_EQ(app::FocusedInputField(), nullptr);
}

TEST(Affine, ComposesAndInverts) {
  // The rightmost transform applies first: (1, 1) is scaled to (2, 3), turned a quarter
  // counter-clockwise to (-3, 2), then moved to (7, 22). Another order would give another point.
  app::Affine m = app::Affine::Translate({10, 20}) * app::Affine::Rotate(90) * app::Affine::Scale(2, 3);
  Vector2 p = m.Apply({1, 1});
  EXPECT_NEAR(p.x, 10 - 3, 1e-4);
  EXPECT_NEAR(p.y, 20 + 2, 1e-4);
  EXPECT_NEAR(m.rotation(), 90, 1e-3);
  auto inverse = m.Inverse();
  ASSERT_TRUE(inverse);
  Vector2 back = inverse->Apply(p);
  EXPECT_NEAR(back.x, 1, 1e-4);
  EXPECT_NEAR(back.y, 1, 1e-4);
  // A scale of 0 flattens the x axis, so points cannot be mapped back and there is no inverse.
  EXPECT_FALSE(app::Affine::Scale(0, 1).Inverse());
}

TEST_F(TapHitTest, LayoutMatchesTheEngineCanvasRectWithoutPosesOrTurns) {
  // The anchors, pivots and scales differ between the axes and between parent and child, so mixing
  // up two axes or leaving out a pivot would shift a corner.
  BootScene("Nested", [](engine::Scene&) {
    GameObject& outer = GameObject::Create("Outer");
    outer.transform().anchorMin = {0, 0};
    outer.transform().anchorMax = {0.5f, 0.5f};
    outer.transform().pivot = {0, 1};
    outer.transform().anchoredPosition = {30, 400};
    outer.transform().sizeDelta = {-40, 10};
    outer.transform().localScale = {1.5f, 0.5f};
    outer.AddComponent<engine::Image>();
    GameObject& inner = GameObject::Create("Inner", &outer);
    inner.transform().anchorMin = {0.2f, 0.1f};
    inner.transform().anchorMax = {0.6f, 0.9f};
    inner.transform().pivot = {0.3f, 0.7f};
    inner.transform().anchoredPosition = {12, -8};
    inner.transform().localScale = {2, 1.25f};
    inner.AddComponent<engine::Image>();
  });
  for (const app::DrawItem& item : app::LayoutLoadedScenes()) {
    SCOPED_TRACE(item.object->name());
    engine::Rect expected = item.object->transform().CanvasRect();
    // Corner 0 is the lower left and corner 2 the upper right. Two opposite corners describe the
    // whole rectangle only because nothing here is rotated.
    Vector2 lowerLeft = item.Corner(0), upperRight = item.Corner(2);
    EXPECT_NEAR(lowerLeft.x, expected.xMin(), 1e-2);
    EXPECT_NEAR(lowerLeft.y, expected.yMin(), 1e-2);
    EXPECT_NEAR(upperRight.x, expected.xMax(), 1e-2);
    EXPECT_NEAR(upperRight.y, expected.yMax(), 1e-2);
  }
}

}  // namespace
