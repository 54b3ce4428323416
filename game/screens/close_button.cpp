#include "game/screens/close_button.h"

#include "sdk/engine/bind.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/ui.h"

namespace lumvero {

void CloseButton::Start() { Hook(); }

void CloseButton::Hook() {
  // A second listener would flip the flag back within the same click.
  if (hooked_) return;
  auto* button = GetComponent<engine::Button>();
  if (!button) return;
  hooked_ = true;
  button->onClick.AddListener(engine::Bind(*this, [](CloseButton& close) { close.closed = !close.closed; }));
}

void CloseButton::Close() {
  if (closed) return;
  // Close may be called before Start; without the listener the click would leave the flag
  // unchanged.
  Hook();
  if (auto* button = GetComponent<engine::Button>()) {
    button->onClick.Invoke();
    return;
  }
  engine::Debug::LogWarning("CloseButton on \"" + name() + "\" has no Button");
  closed = true;
}

}  // namespace lumvero
