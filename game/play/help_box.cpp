#include "game/play/help_box.h"

#include "sdk/rtl/rtl_fix.h"

namespace lumvero {

void HelpBox::SetMessage(const std::string& message) {
  if (messageText) messageText->text = rtl::Fix(message);
}

}  // namespace lumvero
