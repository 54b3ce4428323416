#pragma once
// UI widgets drawn by the front end: Image, Text, Button, InputField, Toggle, GridLayoutGroup,
// and the main camera's aspect.
#include <string>

#include "sdk/engine/event.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/math.h"
#include "sdk/engine/core/rect_transform.h"

namespace engine {

// Marks the base of every drawn component.
class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;  // whether taps stop at it
};

class Image : public Graphic {
 public:
  std::string sprite;  // art name under assets/art, without extension; "" draws a plain rectangle
  bool preserveAspect = false;
  float fillAmount = 1;  // 0..1, drawn left to right
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A plain label: the front end draws `text` as it stands (already shaped when it is Persian).
class Text : public Graphic {
 public:
  std::string text;
  std::string font = "default";
  int fontSize = 48;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool rightToLeft = false;  // lines flow from the right edge
  Text() { color = Color::black(); }
};

class Selectable : public Component {
 public:
  bool interactable = true;
  Color normalColor = Color::white();
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
};

class Button : public Selectable {
 public:
  Event<> onClick;
  // A tap: runs onClick when interactable and active.
  void Click();
};

class InputField : public Selectable {
 public:
  std::string text() const { return text_; }
  // Sets the text without asking the user (cut to characterLimit): onValueChanged runs when it changes.
  void set_text(const std::string& t);
  int characterLimit = 0;  // in code points; 0: none
  std::string placeholder;
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();  // ends editing, if it was editing: onEndEdit runs
  // Typing, as the keyboard does: appends (respecting characterLimit) or deletes the last letter;
  // onValueChanged runs for every letter. A field that is not interactable takes no keys.
  void TypeText(const std::string& utf8);
  void Backspace();
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;
  Text* textComponent = nullptr;  // the label that shows the text, if any

 private:
  std::string text_;
  bool focused_ = false;
};

class Toggle : public Selectable {
 public:
  bool isOn() const { return isOn_; }
  void set_isOn(bool on);                      // runs onValueChanged when it changes
  void SetIsOnWithoutNotify(bool on);
  void Click() { if (IsInteractable()) set_isOn(!isOn_); }
  Event<bool> onValueChanged;
  GameObject* graphic = nullptr;  // shown while on

  void Awake() override;

 private:
  void ShowGraphic();
  bool isOn_ = true;
};

// How a grid lays out its cells, as one value that a builder fills with designated initialisers.
struct GridLayoutDef {
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 1;
  float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
};

// Places its active children in a grid from a start corner, rows first: the first cell touches
// the start corner inside the padding, and each child is anchored to that corner. The
// definition's fields are the grid's own (grid.cellSize, grid.startCorner...).
class GridLayoutGroup : public Component, public GridLayoutDef {
 public:
  void set_definition(const GridLayoutDef& d) { static_cast<GridLayoutDef&>(*this) = d; }

  // Positions the children now (the front end and tests call it; Update does too).
  void Layout();
  // Columns used for the current size and constraint (at least 1, at most childCount when > 0).
  int ColumnCount(int childCount) const;
  void Update() override { Layout(); }
};

class Camera {
 public:
  // Width over height of the screen the game is shown on (portrait phones: about 0.56).
  static float aspect();
  static void SetScreenSize(int width, int height);  // sizes below 1 are ignored
  static int pixelWidth();
  static int pixelHeight();
};

}  // namespace engine
