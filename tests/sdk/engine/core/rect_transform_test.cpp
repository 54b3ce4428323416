#include <gtest/gtest.h>

#include "sdk/engine/core/rect_transform.h"
#include "tests/support/scene_fixture.h"

using namespace engine;

namespace {

void ExpectVector(Vector2 actual, Vector2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << what << ".x";
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << what << ".y";
}

void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << what << ".x";
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << what << ".y";
  EXPECT_NEAR(actual.width, expected.width, 1e-3) << what << ".width";
  EXPECT_NEAR(actual.height, expected.height, 1e-3) << what << ".height";
}

using Layout = RectPlacement;

void Apply(RectTransform& t, const Layout& l) { t.set_placement(l); }

// A 400 x 200 panel in the middle of the canvas: its lower-left corner is at (340, 860).
constexpr Layout kPanel{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}};

constexpr Layout kCentred{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}};
constexpr Layout kStretched{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}};
constexpr Layout kTopLeft{{0, 1}, {0, 1}, {0, 1}, {10, -20}, {50, 30}};
constexpr Layout kBand{{0, 0.5f}, {1, 0.5f}, {1, 0}, {-5, 7}, {-40, 60}};

class RectTransformTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    BootScene("S", [](Scene&) {});
    panel = &GameObject::Create("panel").transform();
    Apply(*panel, kPanel);
    child = &GameObject::Create("child", &panel->gameObject()).transform();
  }
  RectTransform* panel = nullptr;
  RectTransform* child = nullptr;
};

}  // namespace

struct PlacementCase {
  const char* name;
  Layout layout;
  Rect rect, inParent;
  Vector2 offsetMin, offsetMax;
};

TEST_F(RectTransformTest, AnchorsPivotPositionAndSizePlaceTheRectInItsParent) {
  const PlacementCase cases[] = {
      {"centred", kCentred, {-50, -50, 100, 100}, {150, 50, 100, 100}, {-50, -50}, {50, 50}},
      {"stretched with insets", kStretched, {-190, -95, 380, 190}, {10, 5, 380, 190}, {10, 5}, {-10, -5}},
      {"top-left corner", kTopLeft, {0, -30, 50, 30}, {10, 150, 50, 30}, {10, -50}, {60, -20}},
      {"horizontal band, pivot bottom-right", kBand, {-360, 0, 360, 60}, {35, 107, 360, 60}, {35, 7}, {-5, 67}},
  };
  for (const auto& c : cases) {
    Apply(*child, c.layout);
    ExpectRect(child->rect(), c.rect, std::string(c.name) + " rect");
    ExpectRect(child->RectInParent(), c.inParent, std::string(c.name) + " in parent");
    ExpectVector(child->offsetMin(), c.offsetMin, std::string(c.name) + " offsetMin");
    ExpectVector(child->offsetMax(), c.offsetMax, std::string(c.name) + " offsetMax");
  }
}

TEST_F(RectTransformTest, APlacementSetsEveryFieldInOneCallAndReadsBackWhole) {
  child->localScale = {3, 3};
  child->rotationZ = 45;
  child->set_placement(
      {.anchorMin = {0, 1}, .anchorMax = {0, 1}, .pivot = {0, 1}, .anchoredPosition = {10, -20}, .sizeDelta = {50, 30}});
  // What the value leaves out takes its default: the scale and the turn set before are gone.
  ExpectVector(child->localScale, {1, 1}, "localScale");
  EXPECT_EQ(child->rotationZ, 0);
  ExpectRect(child->RectInParent(), {10, 150, 50, 30}, "in parent");

  RectTransform& copy = GameObject::Create("copy", &panel->gameObject()).transform();
  child->localScale = {2, 0.5f};
  child->rotationZ = 30;
  copy.set_placement(child->placement());
  ExpectRect(copy.CanvasRect(), child->CanvasRect(), "copy on the canvas");
  EXPECT_EQ(copy.totalRotation(), child->totalRotation());
}

TEST_F(RectTransformTest, RootsLiveOnTheReferenceCanvas) {
  ExpectRect(panel->RectInParent(), {340, 860, 400, 200}, "panel");
  panel->StretchToParent();
  ExpectRect(panel->RectInParent(), {0, 0, kCanvasWidth, kCanvasHeight}, "stretched panel");
}

struct OffsetCase {
  const char* name;
  Layout start;
  bool setMin;  // otherwise sets offsetMax
  Vector2 value;
  Vector2 sizeDelta, anchoredPosition, otherOffset;
};

TEST_F(RectTransformTest, SettingOneOffsetMovesOnlyThatEdge) {
  const OffsetCase cases[] = {
      {"min of top-left", kTopLeft, true, {0, -100}, {60, 80}, {0, -20}, {60, -20}},
      {"max of top-left", kTopLeft, false, {100, 0}, {90, 50}, {10, 0}, {10, -50}},
      {"min of stretched", kStretched, true, {30, 40}, {-40, -45}, {10, 17.5f}, {-10, -5}},
      {"max of band", kBand, false, {-25, 100}, {-60, 93}, {-25, 7}, {35, 7}},
  };
  for (const auto& c : cases) {
    Apply(*child, c.start);
    if (c.setMin)
      child->set_offsetMin(c.value);
    else
      child->set_offsetMax(c.value);
    ExpectVector(c.setMin ? child->offsetMin() : child->offsetMax(), c.value, std::string(c.name) + " set edge");
    ExpectVector(c.setMin ? child->offsetMax() : child->offsetMin(), c.otherOffset, std::string(c.name) + " other edge");
    ExpectVector(child->sizeDelta, c.sizeDelta, std::string(c.name) + " sizeDelta");
    ExpectVector(child->anchoredPosition, c.anchoredPosition, std::string(c.name) + " anchoredPosition");
  }
}

TEST_F(RectTransformTest, StretchToParentLeavesTheInsets) {
  child->StretchToParent(10, 20, 30, 40);
  ExpectRect(child->RectInParent(), {10, 20, 360, 140}, "stretched");
  ExpectVector(child->sizeDelta, {-40, -60}, "sizeDelta");
}

struct SizeCase {
  const char* name;
  Layout start;
  RectTransform::Axis axis;
  float size;
  Vector2 sizeDelta;
};

TEST_F(RectTransformTest, SetSizeWithCurrentAnchorsAccountsForTheAnchorSpan) {
  const SizeCase cases[] = {
      {"point anchors, width", kCentred, RectTransform::Axis::Horizontal, 250, {250, 100}},
      {"point anchors, height", kTopLeft, RectTransform::Axis::Vertical, 80, {50, 80}},
      {"stretched width", kStretched, RectTransform::Axis::Horizontal, 300, {-100, -10}},
      {"stretched height", kStretched, RectTransform::Axis::Vertical, 250, {-20, 50}},
      {"band height (no vertical span)", kBand, RectTransform::Axis::Vertical, 20, {-40, 20}},
  };
  for (const auto& c : cases) {
    Apply(*child, c.start);
    child->SetSizeWithCurrentAnchors(c.axis, c.size);
    ExpectVector(child->sizeDelta, c.sizeDelta, c.name);
    Rect r = child->rect();
    EXPECT_NEAR(c.axis == RectTransform::Axis::Horizontal ? r.width : r.height, c.size, 1e-3) << c.name;
  }
}

TEST_F(RectTransformTest, CanvasRectAppliesTheScaleOfEveryAncestorAboutItsPivot) {
  panel->localScale = {2, 0.5f};
  ExpectRect(panel->CanvasRect(), {140, 910, 800, 100}, "scaled panel");

  Apply(*child, kTopLeft);
  ExpectRect(child->CanvasRect(), {160, 985, 100, 15}, "child of scaled panel");
  ExpectVector(child->position(), {160, 1000}, "child pivot");
  ExpectVector(child->lossyScale(), {2, 0.5f}, "child lossy scale");

  Apply(*child, kCentred);
  child->localScale = {0.5f, 0.5f};
  ExpectRect(child->CanvasRect(), {490, 947.5f, 100, 25}, "scaled child of scaled panel");

  auto& grandchild = GameObject::Create("grandchild", &child->gameObject()).transform();
  grandchild.StretchToParent();
  ExpectRect(grandchild.CanvasRect(), {490, 947.5f, 100, 25}, "grandchild filling the child");
  ExpectVector(grandchild.lossyScale(), {1, 0.25f}, "grandchild lossy scale");
}

TEST_F(RectTransformTest, SetPositionMovesThePivotToACanvasPointUnderAScaledParent) {
  panel->localScale = {2, 0.5f};
  Apply(*child, kTopLeft);
  child->set_position({200, 1010});
  ExpectVector(child->anchoredPosition, {30, 0}, "anchoredPosition");
  ExpectVector(child->position(), {200, 1010}, "position");
}
