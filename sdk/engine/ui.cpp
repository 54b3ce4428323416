/*
 * Implements the behaviour of UI widgets: clicks, text editing, toggles, grid placement and the
 * screen size that cameras report. Widgets update their own state and what they display before
 * invoking their events, so handlers see the new value. Text is edited by whole UTF-8 code points,
 * which is also the unit of characterLimit.
 */
#include "sdk/engine/ui.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length in bytes of the code point starting at i: a lead byte and its continuation bytes.
std::size_t CodePointLength(const std::string& s, std::size_t i) {
  // The result is at least 1 even for a stray continuation byte, so loops that step by it always
  // advance.
  std::size_t n = 1;
  while (i + n < s.size() && n < 4 && IsContinuation(static_cast<unsigned char>(s[i + n]))) ++n;
  return n;
}

std::size_t CodePointCount(const std::string& s) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); i += CodePointLength(s, i)) ++count;
  return count;
}

// The first `limit` code points of s.
std::string TakeCodePoints(const std::string& s, std::size_t limit) {
  std::size_t i = 0;
  for (std::size_t taken = 0; i < s.size() && taken < limit; ++taken) i += CodePointLength(s, i);
  return s.substr(0, i);
}

// These are shared by all cameras, not kept per camera, and start at the canvas size.
int g_screenWidth = static_cast<int>(kCanvasWidth);
int g_screenHeight = static_cast<int>(kCanvasHeight);

}  // namespace

// ---- Button ----

void Button::Click() {
  if (IsInteractable()) onClick.Invoke();
}

// ---- InputField ----

void InputField::set_text(const std::string& t) {
  std::string next = characterLimit > 0 ? TakeCodePoints(t, static_cast<std::size_t>(characterLimit)) : t;
  // The comparison comes after cutting: with a limit of 3 and "abc" shown, setting "abcd" changes
  // nothing and raises no event.
  if (next == text_) return;
  text_ = std::move(next);
  if (textComponent) textComponent->text = text_;
  onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (IsInteractable()) focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Focus is cleared before the event, so a handler that deactivates the field again doesn't raise
  // it twice.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::TypeText(const std::string& utf8) {
  if (!IsInteractable()) return;
  std::size_t have = CodePointCount(text_);
  // Characters are added one at a time with an event for each, so typing "hi" raises
  // onValueChanged twice. Input beyond the limit is dropped.
  for (std::size_t i = 0; i < utf8.size();) {
    if (characterLimit > 0 && have >= static_cast<std::size_t>(characterLimit)) return;
    std::size_t n = CodePointLength(utf8, i);
    text_ += utf8.substr(i, n);
    i += n;
    ++have;
    if (textComponent) textComponent->text = text_;
    onValueChanged.Invoke(text_);
  }
}

void InputField::Backspace() {
  if (!IsInteractable() || text_.empty()) return;
  // Steps back from the last byte to the lead byte of its code point, so a two-byte letter after
  // "a" is removed whole and leaves "a".
  std::size_t end = text_.size() - 1;
  while (end > 0 && IsContinuation(static_cast<unsigned char>(text_[end]))) --end;
  text_.erase(end);
  if (textComponent) textComponent->text = text_;
  onValueChanged.Invoke(text_);
}

// ---- Toggle ----

void Toggle::Awake() { ShowGraphic(); }

void Toggle::set_isOn(bool on) {
  bool changed = on != isOn_;
  isOn_ = on;
  // The graphic is refreshed even when the value is the same, which brings it back in line if
  // something else switched it.
  ShowGraphic();
  if (changed) onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (graphic) graphic->SetActive(isOn_);
}

// ---- GridLayoutGroup ----

int GridLayoutGroup::ColumnCount(int childCount) const {
  int columns = 1;
  switch (constraint) {
    case Constraint::FixedColumnCount:
      columns = constraintCount;
      break;
    case Constraint::FixedRowCount: {
      int rows = std::max(1, constraintCount);
      // Rounds up so that the children fit in the given rows: 7 children in 3 rows need (7 + 2) /
      // 3 = 3 columns.
      columns = (childCount + rows - 1) / rows;
      break;
    }
    case Constraint::Flexible: {
      // n columns have only n - 1 gaps, so one spacing is added to the width before dividing:
      // width 320, cells of 100 and spacing 10 give 330 / 110 = 3 columns.
      float width = transform().rect().width - paddingLeft - paddingRight;
      float step = cellSize.x + spacing.x;
      // A tolerance of a thousandth of a unit so that exact fits count.
      columns = step > 0 ? static_cast<int>(std::floor((width + spacing.x + 0.001f) / step)) : 1;
      break;
    }
  }
  // At least one column is kept because Layout divides by the result.
  columns = std::max(1, columns);
  if (childCount > 0) columns = std::min(columns, childCount);
  return columns;
}

void GridLayoutGroup::Layout() {
  std::vector<RectTransform*> cells;
  // Inactive and dying children take no cell, so the others close up without gaps.
  for (auto& child : gameObject().children())
    if (child->activeSelf() && !child->destroying()) cells.push_back(&child->transform());
  if (cells.empty()) return;

  int columns = ColumnCount(static_cast<int>(cells.size()));
  bool right = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
  bool lower = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
  Vector2 anchor{right ? 1.0f : 0.0f, lower ? 0.0f : 1.0f};
  float sx = right ? -1.0f : 1.0f;  // away from the start corner
  float sy = lower ? 1.0f : -1.0f;
  float padX = right ? paddingRight : paddingLeft;
  float padY = lower ? paddingBottom : paddingTop;

  for (std::size_t i = 0; i < cells.size(); ++i) {
    int column = static_cast<int>(i) % columns;
    int row = static_cast<int>(i) / columns;
    RectTransform& cell = *cells[i];
    cell.anchorMin = anchor;
    cell.anchorMax = anchor;
    cell.pivot = {0.5f, 0.5f};
    cell.sizeDelta = cellSize;
    // Measures to the cell's centre, to match the pivot. From the upper left with padding 20,
    // cells of 100 x 80, spacing 10 and 3 columns, child 4 is in column 1, row 1, at x = 20 + 110
    // + 50 = 180 and y = -(20 + 90 + 40) = -150.
    cell.anchoredPosition = {sx * (padX + column * (cellSize.x + spacing.x) + cellSize.x / 2),
                             sy * (padY + row * (cellSize.y + spacing.y) + cellSize.y / 2)};
  }
}

// ---- Camera ----

float Camera::aspect() { return static_cast<float>(g_screenWidth) / static_cast<float>(g_screenHeight); }

void Camera::SetScreenSize(int width, int height) {
  // A size that isn't positive is ignored and the last one kept, so aspect never divides by zero.
  if (width <= 0 || height <= 0) return;
  g_screenWidth = width;
  g_screenHeight = height;
}

int Camera::pixelWidth() { return g_screenWidth; }
int Camera::pixelHeight() { return g_screenHeight; }

}  // namespace engine
