#pragma once
// AnswerRows: lays out the answer slots of a many-word answer in rows that keep every word
// whole, with a gap between words; each row is centred and runs from the side the answer is
// read from. Slot i stays child i of the row's object. It takes the place of the grid layout
// beside it, whose cell size and spacing it uses.
#include <string>
#include <vector>

#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/math.h"

namespace lumvero {

class AnswerRows : public engine::Component {
 public:
  std::vector<int> wordLengths;  // slots per word, in answer order
  bool rightToLeft = true;       // slot 0 at the right
  engine::Vector2 cellSize{110, 120};
  engine::Vector2 spacing{8, 10};
  float wordGap = 60;  // extra room between two words on a row

  void Layout();
  void Update() override { Layout(); }
};

// The number of slots in each word of a shown answer whose letters fill `slots` slots: the
// words of `answerText` (split at spaces) up to the answer's letter count. A text whose words do
// not add up to the slots gives one word.
std::vector<int> WordLengths(const std::u16string& answerText, int slots);

}  // namespace lumvero
