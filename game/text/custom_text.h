#pragma once
// CustomText: sets the text of the label beside it, whichever kind it is: a right-to-left text
// mesh shapes what it is given (unless it is text without right-to-left letters in a
// left-to-right language), a plain label shows it as it stands.
#include <string>

#include "sdk/engine/core/game_object.h"

namespace lumvero {

class ICustomText {
 public:
  virtual ~ICustomText() = default;
  virtual void SetText(const std::string& text) = 0;
  virtual void SetText(int number) = 0;
};

class CustomText : public engine::Component, public ICustomText {
 public:
  // The two-character sequences \n and \t become a line break and a tab. Throws
  // std::runtime_error "the game object at least must has Text Component" when there is no label.
  void SetText(const std::string& input) override;
  // The number in decimal, through SetText(string).
  void SetText(int number) override;
};

}  // namespace lumvero
