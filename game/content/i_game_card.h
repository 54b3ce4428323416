#pragma once
// IGameCard: the card as the play code sees it. Texts are 16-bit code units; see utf16.h.
#include <string>
#include <vector>

#include "sdk/engine/audio.h"

namespace lumvero {

class GameCard;

class IGameCard {
 public:
  virtual ~IGameCard() = default;
  // The label of the card's kind shown above the question (UTF-8).
  virtual std::string TypeName() const = 0;
  virtual const GameCard& GetObject() const = 0;
  virtual int GetLevel() const = 0;
  virtual engine::ClipRef GetClip() const = 0;
  // The letters to type, in order: one answer slot each. A new array every call.
  virtual std::vector<char16_t> GetAnswer() const = 0;
  // The answer as the win pages show it.
  virtual std::u16string AnswerText() const = 0;
  virtual std::string GetLevelNumber() const = 0;
  virtual std::u16string GetQuestion() const = 0;
  // The same array every call; callers must not change it.
  virtual const std::vector<char16_t>& GetKeypadChars() const = 0;
};

}  // namespace lumvero
