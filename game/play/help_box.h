#pragma once
// HelpBox: a text box whose message is shaped for right-to-left display (always in a
// right-to-left language; in a left-to-right one when it holds right-to-left letters).
#include <string>

#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/ui.h"

namespace lumvero {

class HelpBox : public engine::Component {
 public:
  engine::Ref<engine::Text> messageText;  // set in the scene

  void SetMessage(const std::string& message);
};

}  // namespace lumvero
