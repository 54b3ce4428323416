#pragma once
// ExitScene: the root of the exit dialog; shows it and marks it open on its close button.
#include "game/content/scene_names.h"
#include "game/screens/close_button.h"
#include "sdk/engine/core/game_object.h"

namespace lumvero {

class ExitScene : public engine::Component {
 public:
  // The animator trigger that opens the dialog (the engine addresses parameters by name).
  static constexpr const char* Action = kActionTrigger;

  // Nothing when cb says the dialog is open; otherwise triggers "Action" on every animator of
  // the dialog's active objects, the root included, and sets cb.closed to false.
  void Show(CloseButton& cb);
};

}  // namespace lumvero
