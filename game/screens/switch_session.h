#pragma once
// SwitchSession: one page of the level map. It makes a button for each of its levels and opens
// or closes them one after another.
#include <vector>

#include "game/screens/layout_positions.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/core/routine.h"

namespace lumvero {

class GameCard;

class SwitchSession : public engine::Component {
 public:
  int multiplier = 1;            // the stagger: child k changes (k + 1) x multiplier frames later
  engine::Prefab templateButton;  // a button with a MyButton, made once per level

  // Makes the buttons "Level_<n>" for the cards, slot i at layoutPosition's position i. Slots
  // the layout has no position for keep the template's position (logged).
  void Initialize(const std::vector<GameCard*>& cards, const LayoutPositions* layoutPosition);
  // The animator flag "open" of every child, true or false, staggered over frames.
  void Open();
  void Close();

 private:
  void Stagger(bool open);
  static engine::Routine SetOpenLater(engine::Ref<engine::Animator> animator, double delay, bool open);
};

}  // namespace lumvero
