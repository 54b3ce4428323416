#pragma once
// CloseButton: on a popup's close button; its `closed` flag is the one record of whether the
// popup is open. Every click of the button flips it.
#include "sdk/engine/core/game_object.h"

namespace lumvero {

class CloseButton : public engine::Component {
 public:
  bool closed = true;  // the scene may start a shown popup with false

  // Runs the button's click as a tap would when the popup is open; nothing when it is closed.
  void Close();

  void Start() override;

 private:
  void Hook();  // the flag-flipping listener, added once
  bool hooked_ = false;
};

}  // namespace lumvero
