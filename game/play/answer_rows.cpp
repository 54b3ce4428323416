#include "game/play/answer_rows.h"

#include <algorithm>
#include <string>

#include "sdk/engine/core/rect_transform.h"

namespace lumvero {

std::vector<int> WordLengths(const std::u16string& answerText, int slots) {
  std::vector<int> words;
  int total = 0, current = 0;
  for (char16_t c : answerText) {
    // Text after the answer is ignored: "AB CD (x)" with 4 slots gives {2, 2}.
    if (total + current == slots) break;
    if (c == u' ') {
      if (current > 0) words.push_back(current);
      total += current;
      current = 0;
    } else {
      ++current;
    }
  }
  if (current > 0) words.push_back(current);
  total += current;
  // "AB CD" with 5 slots adds up to only 4, so the result is {5}.
  if (total != slots || words.empty()) return {slots};
  return words;
}

void AnswerRows::Layout() {
  std::vector<engine::RectTransform*> cells;
  for (auto& child : gameObject().children())
    if (child->activeSelf() && !child->destroying()) cells.push_back(&child->transform());
  if (cells.empty()) return;
  std::vector<int> words = wordLengths;
  int sum = 0;
  for (int w : words) sum += w;
  // Besides handling lengths that do not fit, this gives places one entry per cell, which the last
  // loop relies on.
  if (sum != static_cast<int>(cells.size())) words = {static_cast<int>(cells.size())};

  const float width = transform().rect().width;
  // Each slot's row and place along it, in answer order.
  struct Place {
    int row;
    float x;  // from the row's start, to the slot's near edge
  };
  std::vector<Place> places;
  std::vector<float> rowWidth;
  int row = 0;
  float x = 0;
  bool rowEmpty = true;
  for (int length : words) {
    const float word = length * cellSize.x + (length - 1) * spacing.x;
    // With the default sizes a 3-letter word is 346 wide, and two of them need 346 + 8 + 60 + 346
    // = 760: one row at width 800, two at 700.
    if (!rowEmpty && x + spacing.x + wordGap + word > width) {
      rowWidth.push_back(x);
      ++row, x = 0, rowEmpty = true;
    }
    if (!rowEmpty) x += spacing.x + wordGap;
    for (int i = 0; i < length; ++i) {
      if (i > 0 && x + cellSize.x > width + 0.001f) {  // a word longer than a row runs on
        rowWidth.push_back(x - spacing.x);
        ++row, x = 0;
      }
      places.push_back({row, x});
      x += cellSize.x + spacing.x;
      rowEmpty = false;
    }
    // Takes back the spacing added after the word's last cell, so x is the row's true width.
    x -= spacing.x;
  }
  rowWidth.push_back(x);

  for (std::size_t i = 0; i < cells.size(); ++i) {
    engine::RectTransform& cell = *cells[i];
    const Place& p = places[i];
    const float start = -rowWidth[static_cast<std::size_t>(p.row)] / 2;  // centred rows
    // Measured from the row's centre, so negating it mirrors the row in place.
    const float fromStart = start + p.x + cellSize.x / 2;
    cell.set_placement({.anchorMin = {0.5f, 1.0f},
                        .anchorMax = {0.5f, 1.0f},
                        .anchoredPosition = {rightToLeft ? -fromStart : fromStart,
                                             -(p.row * (cellSize.y + spacing.y) + cellSize.y / 2)},
                        .sizeDelta = cellSize});
  }
}

}  // namespace lumvero
