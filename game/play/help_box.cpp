#include "game/play/help_box.h"

#include "game/text/text_direction.h"

namespace lumvero {

void HelpBox::SetMessage(const std::string& message) {
  if (messageText) messageText->text = ShapeForDisplay(message);  // a Latin tip of a left-to-right language stays as it is
}

}  // namespace lumvero
