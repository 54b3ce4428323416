#pragma once
// Alert: a window with a title and a body label.
#include <string>

#include "game/screens/window.h"

namespace lumvero {

class CustomText;

class Alert : public Window {
 public:
  CustomText* titleText = nullptr;
  CustomText* contentText = nullptr;

  // These only set the labels; callers Show() the alert themselves.
  void Set(const std::string& title, const std::string& content);
  void SetTitle(const std::string& title);
  void SetContent(const std::string& content);
};

}  // namespace lumvero
