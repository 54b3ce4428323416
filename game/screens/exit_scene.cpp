/*
 * Fires the opening trigger only while cb is closed, then marks it open, so a repeated Show does
 * nothing.
 */
#include "game/screens/exit_scene.h"

#include "sdk/engine/animator.h"

namespace lumvero {

void ExitScene::Show(CloseButton& cb) {
  if (!cb.closed) return;
  for (engine::Animator* a : gameObject().GetComponentsInChildren<engine::Animator>(false)) a->SetTrigger(Action);
  cb.closed = false;
}

}  // namespace lumvero
