#pragma once
// ShareSheet: the share sheet as the desktop shows it. When the game asks the desktop Android
// stand-in for the share sheet, this dialog opens with the message, and its "copy" button puts
// the message on the clipboard. On a real Android the system's sheet opens instead and this
// component stays idle.
#include <string>

#include "game/progress/i_window.h"
#include "game/text/custom_text.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"

namespace lumvero {

class ShareSheet : public engine::Component {
 public:
  static constexpr std::size_t kLongestShown = 2000;  // code points of the message on the label
  static constexpr std::size_t kMostLines = 40;

  engine::Ref<IWindow> window;            // the dialog
  engine::Ref<CustomText> titleText;      // the sheet's title
  engine::Ref<CustomText> messageText;    // the message as it will be shared

  // The message of the sheet opened last.
  const std::string& message() const { return message_; }

  // Puts the message on the clipboard and says so in a toast.
  void OnClickCopy();

  void Update() override;

 private:
  std::string message_;
};

}  // namespace lumvero
