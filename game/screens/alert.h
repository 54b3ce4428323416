#pragma once
// Alert: a window with a title and a body label.
#include <string>

#include "game/screens/window.h"
#include "game/text/custom_text.h"
#include "sdk/engine/core/object.h"

namespace lumvero {

class Alert : public Window {
 public:
  engine::Ref<CustomText> titleText;
  engine::Ref<CustomText> contentText;

  // These only set the labels; callers Show() the alert themselves.
  void Set(const std::string& title, const std::string& content);
  void SetTitle(const std::string& title);
  void SetContent(const std::string& content);
};

}  // namespace lumvero
