#include "game/screens/action_alert.h"

#include <utility>

#include "sdk/engine/core/log.h"

namespace lumvero {

void ActionAlert::SetAction(std::function<void()> call) {
  if (!button) {
    engine::Debug::LogWarning("ActionAlert \"" + name() + "\" has no action button");
    return;
  }
  const engine::ListenerId id = button->onClick.AddListener(std::move(call));
  button->onClick.AddListener([target = button, id] {
    if (target) target->onClick.RemoveListener(id);
  });
}

}  // namespace lumvero
