#pragma once
// ActionAlert: an alert whose action button runs a given call once.
#include <functional>

#include "game/screens/alert.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/ui.h"

namespace lumvero {

class ActionAlert : public Alert {
 public:
  engine::Ref<engine::Button> button;

  // The next click of the button runs call, which is then removed from the click event.
  void SetAction(std::function<void()> call);
};

}  // namespace lumvero
