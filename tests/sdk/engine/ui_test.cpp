/*
 * Drives the UI components as a player would, by taps and keystrokes, and checks the resulting
 * state together with the events that listeners receive. Each test starts in an empty booted
 * scene, builds its objects there and then acts on them. Where preparation changes a value, the
 * listener is attached after it, so that only the action under test is counted. The grid tests
 * compare the layout with positions worked out from cell size, spacing and padding, and the last
 * test reads the screen size through static calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/engine/ui.h"
#include "tests/support/scene_fixture.h"

using namespace engine;

namespace {

class UiTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    BootScene("S", [](Scene&) {});
  }
};

}  // namespace

struct TapCase {
  const char* name;
  bool interactable, enabled, selfActive, parentActive;
  bool reaches;
};

TEST_F(UiTest, ATapReachesOnlyInteractableButtonsThatAreActiveInTheHierarchy) {
  const TapCase cases[] = {
      {"ready", true, true, true, true, true},
      {"not interactable", false, true, true, true, false},
      {"component disabled", true, false, true, true, false},
      {"object inactive", true, true, false, true, false},
      {"parent inactive", true, true, true, false, false},
  };
  for (const auto& c : cases) {
    // All cases stay in the same scene and Click looks objects up by name, so each button carries
    // its case's name and its panel a different one.
    auto& panel = GameObject::Create(std::string("panel ") + c.name);
    auto& object = GameObject::Create(c.name, &panel);
    auto& button = object.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    button.interactable = c.interactable;
    button.set_enabled(c.enabled);
    object.SetActive(c.selfActive);
    panel.SetActive(c.parentActive);

    // The three routes, by name, by reference and through the button's own Click, must agree: each
    // raises onClick once when the button can be reached, giving 3, and not at all otherwise.
    EXPECT_EQ(Click(c.name), c.reaches) << c.name;
    EXPECT_EQ(Click(button), c.reaches) << c.name;
    button.Click();
    EXPECT_EQ(clicks, c.reaches ? 3 : 0) << c.name;
  }
}

TEST_F(UiTest, ClickByNameTapsAToggleAndRefusesOtherObjects) {
  auto& object = GameObject::Create("sound");
  auto& toggle = object.AddComponent<Toggle>();
  EXPECT_TRUE(Click("sound"));
  EXPECT_FALSE(toggle.isOn());
  GameObject::Create("plain");
  // A false return is kept for a control that cannot be tapped just now; an object with nothing to
  // tap throws.
  EXPECT_THROW(Click("plain"), std::runtime_error);
}

TEST_F(UiTest, LabelReadsTheObjectsOwnTextOrTheFirstOneBelowIt) {
  auto& button = GameObject::Create("play");
  auto& caption = GameObject::Create("caption", &button);
  caption.AddComponent<Text>().text = "Play";
  caption.SetActive(false);
  EXPECT_EQ(Label("play"), "Play");
  // The object's own text is added last and still wins over the child's, so the lookup starts at
  // the object itself.
  button.AddComponent<Text>().text = "own";
  EXPECT_EQ(Label("play"), "own");
  EXPECT_THROW(Label("caption-less"), std::runtime_error);
}

struct TypingCase {
  const char* name;
  // 0 means no limit.
  int characterLimit;
  std::string before, typed;
  std::string after;
  // How often onValueChanged is expected to fire: once for each code point accepted, not once per
  // TypeText call.
  int changes;
};

// Lengths count code points, not UTF-8 bytes. With a limit of 3, "ab" leaves room for one letter,
// so typing "çd" adds the two-byte ç, drops d and fires once. The Persian case keeps four letters
// and the space after them, which counts towards the five.
TEST_F(UiTest, TypingAppendsCodePointsUpToTheCharacterLimit) {
  const TypingCase cases[] = {
      {"no limit", 0, "", "héllo", "héllo", 5},
      {"Persian cut at five letters", 5, "", "سلام دنیا", "سلام ", 5},
      {"limit counts what was there", 3, "ab", "çd", "abç", 1},
      {"four-byte letters", 2, "", "😀😀😀", "😀😀", 2},
      {"already full", 2, "ab", "c", "ab", 0},
  };
  for (const auto& c : cases) {
    auto& object = GameObject::Create(c.name);
    auto& field = object.AddComponent<InputField>();
    auto& shown = GameObject::Create("label", &object).AddComponent<Text>();
    // Linked before set_text so that the label gets the starting text too; the "already full" case
    // expects "ab" there although typing changes nothing.
    field.textComponent = &shown;
    field.set_text(c.before);
    field.characterLimit = c.characterLimit;
    std::vector<std::string> seen;
    // Added after set_text, which raises this event too, so that seen holds typed changes only.
    field.onValueChanged.AddListener([&](const std::string& t) { seen.push_back(t); });

    field.TypeText(c.typed);
    EXPECT_EQ(field.text(), c.after) << c.name;
    EXPECT_EQ(shown.text, c.after) << c.name;
    EXPECT_EQ(static_cast<int>(seen.size()), c.changes) << c.name;
    if (!seen.empty()) {
      EXPECT_EQ(seen.back(), c.after) << c.name;
    }
  }
}

TEST_F(UiTest, SetTextKeepsTheLimitAndReportsOnlyChanges) {
  auto& field = GameObject::Create("name").AddComponent<InputField>();
  field.characterLimit = 4;
  int changes = 0;
  field.onValueChanged.AddListener([&](const std::string&) { ++changes; });
  field.set_text("کتابخانه");
  EXPECT_EQ(field.text(), "کتاب");
  field.set_text("کتاب");
  EXPECT_EQ(changes, 1);
}

TEST_F(UiTest, BackspaceRemovesAWholeLetter) {
  auto& field = GameObject::Create("name").AddComponent<InputField>();
  field.set_text("سلام");
  std::vector<std::string> seen;
  field.onValueChanged.AddListener([&](const std::string& t) { seen.push_back(t); });
  // Each of the four letters takes two bytes in UTF-8, so dropping single bytes would leave broken
  // text. The fifth call meets an empty field and must report nothing, which is why seen ends with
  // just one "".
  field.Backspace();
  field.Backspace();
  field.Backspace();
  field.Backspace();
  field.Backspace();
  EXPECT_EQ(seen, (std::vector<std::string>{"سلا", "سل", "س", ""}));
}

TEST_F(UiTest, EndingAnEditReportsTheTextOnce) {
  auto& field = GameObject::Create("code").AddComponent<InputField>();
  std::vector<std::string> ended;
  field.onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
  field.DeactivateInputField();  // not editing: nothing ends
  EXPECT_TRUE(ended.empty());

  // Type ends the edit itself: afterwards the field has lost focus and "AB12" has been reported.
  // The further DeactivateInputField then finds no edit to end.
  Type(field, "AB12");
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"AB12"}));
  field.DeactivateInputField();
  EXPECT_EQ(ended.size(), 1u);
}

TEST_F(UiTest, AFieldThatIsNotInteractableTakesNoKeys) {
  auto& field = GameObject::Create("code").AddComponent<InputField>();
  field.set_text("x");
  field.interactable = false;
  int events = 0;
  field.onValueChanged.AddListener([&](const std::string&) { ++events; });
  field.onEndEdit.AddListener([&](const std::string&) { ++events; });
  Type(field, "abc");
  field.TypeText("abc");
  field.Backspace();
  field.ActivateInputField();
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(field.text(), "x");
  EXPECT_EQ(events, 0);
}

TEST_F(UiTest, ToggleReportsChangesOnlyAndShowsItsGraphicWhileOn) {
  auto& object = GameObject::Create("male");
  auto& check = GameObject::Create("check", &object);
  auto& toggle = object.AddComponent<Toggle>();
  toggle.graphic = &check;
  std::vector<bool> seen;
  toggle.onValueChanged.AddListener([&](bool on) { seen.push_back(on); });

  toggle.set_isOn(true);  // already on
  toggle.set_isOn(false);
  EXPECT_FALSE(check.activeSelf());
  Click(toggle);
  EXPECT_TRUE(check.activeSelf());
  // Hides the graphic without telling the listener. The tap after it is ignored, so seen keeps
  // just the change to off and the tap back to on.
  toggle.SetIsOnWithoutNotify(false);
  EXPECT_FALSE(check.activeSelf());
  toggle.interactable = false;
  Click(toggle);
  EXPECT_FALSE(toggle.isOn());
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(UiTest, ToggleBuiltOffHidesItsGraphicWhenItAwakes) {
  // SetIsOnWithoutNotify runs while graphic is still unset, so it has nothing to hide. The check
  // goes inactive only afterwards, when the toggle awakes with both values in place.
  BootScene("Form", [](Scene&) {
    auto& object = GameObject::Create("female");
    auto& toggle = object.AddComponent<Toggle>();
    toggle.SetIsOnWithoutNotify(false);
    toggle.graphic = &GameObject::Create("check", &object);
  });
  EXPECT_FALSE(Find("check").activeSelf());
}

// The grid is 3 columns by 2 rows of 100 x 80 cells with spacing (10, 20) and uneven padding,
// sized to fit exactly, so every start corner fills the same six cells.
struct CornerCase {
  GridLayoutGroup::Corner corner;
  Vector2 anchor;
  // For each active child in order: its cell as (column from the left, row from the top).
  std::vector<std::pair<int, int>> cells;
};

TEST_F(UiTest, GridPlacesActiveChildrenRowsFirstFromItsStartCorner) {
  using Corner = GridLayoutGroup::Corner;
  const CornerCase cases[] = {
      {Corner::UpperLeft, {0, 1}, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
      {Corner::UpperRight, {1, 1}, {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}}},
      {Corner::LowerLeft, {0, 0}, {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}}},
      {Corner::LowerRight, {1, 0}, {{2, 1}, {1, 1}, {0, 1}, {2, 0}, {1, 0}}},
  };
  const float padLeft = 5, padRight = 15, padTop = 7, padBottom = 3;
  const float width = padLeft + 3 * 100 + 2 * 10 + padRight;  // 340
  const float height = padTop + 2 * 80 + 20 + padBottom;      // 190
  for (const auto& c : cases) {
    auto& gridObject = GameObject::Create("grid");
    gridObject.transform().sizeDelta = {width, height};
    auto& grid = gridObject.AddComponent<GridLayoutGroup>();
    grid.set_definition({.cellSize = {100, 80},
                         .spacing = {10, 20},
                         .startCorner = c.corner,
                         .constraint = GridLayoutGroup::Constraint::FixedColumnCount,
                         .constraintCount = 3,
                         .paddingLeft = padLeft,
                         .paddingRight = padRight,
                         .paddingTop = padTop,
                         .paddingBottom = padBottom});
    std::vector<RectTransform*> active;
    for (int i = 0; i < 6; ++i) {
      auto& cell = GameObject::Create("cell", &gridObject);
      // The inactive child takes no cell: the fourth child moves up into the third one's place,
      // which is why each case lists five cells for six children.
      if (i == 2)
        cell.SetActive(false);
      else
        active.push_back(&cell.transform());
    }
    RectTransform& skipped = gridObject.GetChild(2).transform();

    grid.Layout();
    for (std::size_t i = 0; i < active.size(); ++i) {
      auto [column, row] = c.cells[i];
      Rect r = active[i]->RectInParent();
      std::string where = "corner " + std::to_string(static_cast<int>(c.corner)) + " child " + std::to_string(i);
      // The step from column to column is 100 + 10, so column 2 starts at 5 + 220 = 225.
      EXPECT_NEAR(r.x, padLeft + column * 110, 1e-3) << where;
      // With y growing upwards, row 0 has its top at 190 - 7 = 183 and row 1 at 83, whose bottom
      // edge at 3 meets the lower padding.
      EXPECT_NEAR(r.yMax(), height - padTop - row * 100, 1e-3) << where;
      EXPECT_EQ(active[i]->sizeDelta, grid.cellSize) << where;
      EXPECT_EQ(active[i]->anchorMin, c.anchor) << where;
      EXPECT_EQ(active[i]->anchorMax, c.anchor) << where;
      EXPECT_EQ(active[i]->pivot, Vector2(0.5f, 0.5f)) << where;
    }
    EXPECT_EQ(skipped.anchorMin, Vector2(0.5f, 0.5f));
    EXPECT_EQ(skipped.anchoredPosition, Vector2(0, 0));
    Destroy(gridObject);
    Step();
  }
}

struct ColumnCase {
  const char* name;
  GridLayoutGroup::Constraint constraint;
  int constraintCount;
  float width;
  int children;
  int columns;
};

// n columns need n * 100 + (n - 1) * 10 + 20 units, so a width of 340 holds three and 339 only
// two. A flexible grid is held to at least one column and at most one per child. Fixed columns
// ignore the width, and zero counts as one; fixed rows divide the children and round up, so 10
// children in 3 rows need 4 columns.
TEST_F(UiTest, GridColumnCountFollowsItsConstraint) {
  using C = GridLayoutGroup::Constraint;
  // Cells 100 wide, spacing 10, padding 5 + 15.
  const ColumnCase cases[] = {
      {"flexible, exact fit", C::Flexible, 0, 340, 10, 3},
      {"flexible, a unit short", C::Flexible, 0, 339, 10, 2},
      {"flexible, narrower than a cell", C::Flexible, 0, 50, 10, 1},
      {"flexible, fewer children than room", C::Flexible, 0, 1000, 2, 2},
      {"fixed columns", C::FixedColumnCount, 4, 100, 10, 4},
      {"fixed columns of zero", C::FixedColumnCount, 0, 1000, 10, 1},
      {"fixed rows", C::FixedRowCount, 3, 100, 10, 4},
  };
  auto& grid = GameObject::Create("grid").AddComponent<GridLayoutGroup>();
  grid.cellSize = {100, 100};
  grid.spacing = {10, 0};
  grid.paddingLeft = 5;
  grid.paddingRight = 15;
  for (const auto& c : cases) {
    grid.constraint = c.constraint;
    grid.constraintCount = c.constraintCount;
    grid.transform().sizeDelta = {c.width, 500};
    EXPECT_EQ(grid.ColumnCount(c.children), c.columns) << c.name;
  }
}

TEST_F(UiTest, CameraAspectIsWidthOverHeight) {
  EXPECT_EQ(Camera::pixelWidth(), 1080);
  EXPECT_EQ(Camera::pixelHeight(), 1920);
  EXPECT_FLOAT_EQ(Camera::aspect(), 0.5625f);
  Camera::SetScreenSize(1920, 1080);
  EXPECT_FLOAT_EQ(Camera::aspect(), 1920.0f / 1080.0f);
  // A zero width is refused and the size set before it stays.
  Camera::SetScreenSize(0, 1080);
  EXPECT_EQ(Camera::pixelWidth(), 1920);
}
