#pragma once
// GameCard: one riddle, a read-only data asset. The variants derive from it and change only the
// overridable operations. Texts are stored in logical (typing) order; shaping for display
// happens where they are shown.
#include <string>
#include <vector>

#include "game/content/i_game_card.h"
#include "game/content/utf16.h"

namespace lumvero {

class GameCard : public IGameCard {
 public:
  struct Text {
    std::u16string question;       // may contain tabs
    std::vector<char16_t> keypad;  // a letter may occur more than once
    std::vector<char16_t> answer;  // words separated by U+0020
  };

  std::string name;         // the asset's name: its file name without extension
  std::string rtlQuestion;  // authoring output: the shaped question, never read in play
  std::string rtlAnswer;    // authoring output: the shaped answer text, never read in play
  int level = 0;            // from 1; the card's position in the list + 1
  engine::ClipRef clip;     // the narrated question; may be missing
  Text text;
  std::string shortDescription;  // explanation of the answer, UTF-8; empty when none

  GameCard() = default;
  GameCard(const GameCard&) = delete;
  GameCard& operator=(const GameCard&) = delete;

  // Overridable, in this order.
  std::string TypeName() const override;
  virtual void FixProblems();
  std::u16string AnswerText() const override;
  std::u16string GetQuestion() const override;
  const std::vector<char16_t>& GetKeypadChars() const override;
  std::vector<char16_t> GetAnswer() const override;

  const GameCard& GetObject() const override { return *this; }
  int GetLevel() const override { return level; }
  engine::ClipRef GetClip() const override { return clip; }
  std::string GetLevelNumber() const override { return std::to_string(level); }

  // Authoring.
  void SetQuestion(std::u16string question) { text.question = std::move(question); }
  void SetKeypad(std::vector<char16_t> keypad) { text.keypad = std::move(keypad); }
  void SetAnswer(std::vector<char16_t> answer) { text.answer = std::move(answer); }
  // Shapes GetQuestion() into rtlQuestion and AnswerText into rtlAnswer.
  void RtlFix();
  void Copy() {}
};

// Tabs become four spaces.
std::u16string ExpandTabs(std::u16string_view question);

}  // namespace lumvero
