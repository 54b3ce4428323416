#pragma once
// Window: a popup that is always in its scene, opened by the animator trigger "Action" and
// closed through its close button. ShowPage and HidePage (game/progress/i_window.h) open and
// close any page, window or not.
#include "game/progress/i_window.h"
#include "game/screens/close_button.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"

namespace lumvero {

class Window : public engine::Component, public IWindow {
 public:
  engine::Ref<CloseButton> closeButton;  // the one Close goes through

  // Triggers "Action" on every animator of the active objects from here down, and marks the
  // first active close button found as open.
  void Show() override;
  // Closes through the close button; an already closed window is left alone.
  void Close() override;
};

}  // namespace lumvero
