#include "game/screens/my_button.h"

#include "game/content/game_card.h"
#include "game/progress/state.h"
#include "game/screens/scene_fader.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/core/rect_transform.h"

namespace lumvero {

void MyButton::SetLevelNumber(int index) {
  const int reached = State::CurrentLevelReached;
  levelIndex = index;
  if (text) text->text = std::to_string(index);
  // With level 7 reached, 8 is locked, 6 is passed and 7 is current.
  if (index > reached) {
    if (image) image->sprite = lockedSprite;
    if (text) text->color.a = kLockedLabelAlpha;
    if (button) button->interactable = false;
  }
  if (index < reached && image) image->sprite = passedSprite;
  if (index == reached) {
    if (image) image->sprite = currentSprite;
    transform().SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, kCurrentSize);
    transform().SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, kCurrentSize);
    if (text) text->transform().localScale = {kCurrentLabelScale, kCurrentLabelScale};
  }
}

void MyButton::OnClickSelectGameCard() {
  const auto& cards = State::AllGameCards;
  if (levelIndex < 1 || levelIndex > static_cast<int>(cards.size())) {
    engine::Debug::LogError("no card for level " + std::to_string(levelIndex));
    return;
  }
  // Levels count from 1 and cards from 0, so level 1 takes cards[0]. The card is made active
  // before the fade to the scene begins.
  State::set_ActiveGameCard(cards[static_cast<std::size_t>(levelIndex - 1)]);
  if (SceneFader* fader = SceneFader::Find())
    fader->FadeTo("Game Scene");
  else
    engine::Debug::LogWarning("no scene fader to go to Game Scene");
}

}  // namespace lumvero
