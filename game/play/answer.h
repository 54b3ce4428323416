#pragma once
// Answer: the answer display of the win pages, with the level header.
#include <string>

#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"

namespace lumvero {

class CustomText;

class Answer : public engine::Component {
 public:
  engine::Ref<CustomText> answerText;
  engine::Ref<CustomText> headerText;

  // Shaped for right-to-left display when the language runs right to left.
  void SetAnswer(const std::u16string& answer);
  // The header, one space, and the word for level in the current language.
  void SetHeader(const std::string& header);
};

}  // namespace lumvero
