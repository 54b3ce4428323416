#pragma once
// GameCardBlankWord: a saying with one word missing. The question shows a row of dashes where
// the word stands; the narration is muted over the word.
#include "game/content/game_card.h"

namespace lumvero {

class GameCardBlankWord : public GameCard {
 public:
  struct Text {
    float muteStartTime = 0;  // seconds from the start of the narration
    float muteLength = 0;     // seconds
    int startIndex = 0;       // the word's position in the question, in code units
    int length = 0;           // the word's length in the question, in code units
  };
  Text extra;

  std::string TypeName() const override;
  // Rewrites text.question with the authored answer in place of the word; throws
  // std::runtime_error "card <name> has error." when the positions do not fit the question.
  void FixProblems() override;
  std::u16string GetQuestion() const override;
  // The authored answer without spaces; when it has no letter, what the question holds between
  // its first '[' and its first ']'.
  std::vector<char16_t> GetAnswer() const override;

  const Text& GetExtra() const { return extra; }
  // The question with the word in place.
  std::u16string GetFullQuestion() const { return GameCard::GetQuestion(); }
};

}  // namespace lumvero
