#pragma once
// The play scene's view of one card: the card-kind label and the question, the narrator's
// talking head, the shuffled keypad and the row of answer slots. Taps go to the level controller.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/progress/random.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/math.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/core/routine.h"
#include "sdk/engine/ui.h"

namespace lumvero {

class AnimationHelper;
class CustomText;
class CharManager;
class IGameCard;
class Lumvero;

class IQuestioner {
 public:
  virtual ~IQuestioner() = default;
  virtual void ShowQuestion() = 0;
  virtual void HideQuestion() = 0;
  virtual void InitializeQuestion(const IGameCard& card) = 0;
  virtual void InitializeKeypad(const IGameCard& card) = 0;
  virtual void InitializeAnswerPad(const IGameCard& card) = 0;
  virtual void OnGameEnd() = 0;
  virtual void OnWin() = 0;
  virtual void OnError() = 0;
  virtual void InitializeTypeName(const std::string& cardTypeName) = 0;
};

// Lives on a question page, whose animator has the trigger "help" and whose AnimationHelper
// shows and hides the question panel by the bool "open".
class Questioner : public engine::Component, public IQuestioner {
 public:
  engine::Ref<AnimationHelper> headAnimator;  // the head's bool "open": true while it talks
  engine::Prefab keypadButton;                 // makes a CharManager on a button
  engine::Ref<engine::GameObject> keypadLayout;  // a grid layout
  engine::Ref<Lumvero> game;
  engine::Prefab answerButton;                 // makes a CharManager on a button
  engine::Ref<engine::GameObject> answerLayout;  // a grid layout; slot i is child i
  engine::Ref<CustomText> questionText;
  engine::Ref<CustomText> questionType;
  bool isOpen = false;  // from the start of a narration until the question is hidden
  // The look of a slot whose letter a hint placed (it is locked): its sprite and letter colour;
  // an emptied slot goes back to slotSprite. Empty sprite names leave the sprite alone.
  std::string slotSprite;
  std::string hintSlotSprite;
  engine::Color hintLetterColor{0.05f, 0.45f, 0.52f, 1};
  engine::Color letterColor = engine::Color::black();

  void InitializeTypeName(const std::string& cardTypeName) override;
  void InitializeQuestion(const IGameCard& card) override;
  void InitializeKeypad(const IGameCard& card) override;
  void InitializeAnswerPad(const IGameCard& card) override;
  // Narrates the active card 1 s later, moving the head by card kind.
  void ShowQuestion() override;
  void HideQuestion() override;
  void OnGameEnd() override;
  void OnWin() override;
  void OnError() override;

  void OnClickKeyPadButton(char16_t myChar, int activeIndex);
  // Shows a letter a hint placed, in the hint look.
  void SetChar(int wrongIndex, char16_t c);
  // Whether slot i shows the hint look.
  bool IsHintLook(int index) const;
  // Empties slots index .. totalLength - 1.
  void ClearAnswerBox(int index, int totalLength);
  // Empties the slots from index to the last.
  void ClearAnswerBox(int index);
  void ShowHelpReminder();
  bool IsOpen() const { return isOpen; }

  // A timed step on this component: after delay game seconds, action runs once.
  engine::Coroutine DelayedActionCall(std::function<void()> action, double delay);

  // The keypad letters in a random order: each letter gets a random key and a stable sort by
  // key orders them. The card's own array is left as it is.
  static std::vector<char16_t> ShuffleKeypad(const std::vector<char16_t>& keypad, Random& random);
  // The answer grid's cell size for a screen aspect (width / height; none without a main
  // camera) and n slots; none where the scene's size stays.
  static std::optional<engine::Vector2> AnswerCellSize(std::optional<float> aspect, int n);

  // Slot i of the answer row (children being destroyed are skipped); nullptr past the end.
  CharManager* Slot(int index) const;
  int SlotCount() const;

 private:
  void Talk(const IGameCard& card);
  void SetHead(bool open);
  void SetLook(int index, bool hint);
  engine::Animator* PageAnimator() const;
  AnimationHelper* PageHelper() const;
};

}  // namespace lumvero
