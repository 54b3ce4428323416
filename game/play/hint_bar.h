#pragma once
// HintBar: the hints beside the letter hint of the level controller, each sold at its price
// through the wallet: three keypad letters that are not in the answer taken off the keypad, and
// the whole answer put in its slots (which wins the level).
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/ui.h"

namespace lumvero {

class Lumvero;
class Questioner;

class HintBar : public engine::Component {
 public:
  engine::Ref<Lumvero> game;
  int removeLettersPrice = 60;
  int revealAnswerPrice = 200;
  static constexpr int kLettersRemoved = 3;
  engine::Ref<engine::Text> letterPrice;  // the letter hint's price, shown on its button

  // Shows the letter hint's price for the active card.
  void Start() override;

  // The two hints' buttons; a hint that cannot help (no letter left to take off, a level
  // finished, input locked) is not sold.
  void OnRemoveLetters();
  void OnRevealAnswer();

  // How many keypad keys hold a letter that is not in the answer and are still on the keypad.
  int RemovableLetters() const;

 private:
  Questioner* ConcreteQuestioner() const;
  bool CanHelp() const;
};

}  // namespace lumvero
