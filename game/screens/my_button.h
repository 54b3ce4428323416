#pragma once
// MyButton: one level button of the level map, locked, passed or current; a tap on an open
// level makes its card the active card and fades to the play scene.
#include <string>

#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/ui.h"

namespace lumvero {

class MyButton : public engine::Component {
 public:
  static constexpr float kCurrentSize = 250;        // the current level's button, both sides
  static constexpr float kCurrentLabelScale = 0.8f;
  static constexpr float kLockedLabelAlpha = 0.8f;  // dimmed, yet clear on a pale locked plate

  int levelIndex = 0;  // the level shown, from 1
  std::string lockedSprite;
  std::string passedSprite;
  std::string currentSprite;
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Button> button;

  // Shows the level and its look against the level reached.
  void SetLevelNumber(int index);
  // The button's click handler.
  void OnClickSelectGameCard();
};

}  // namespace lumvero
