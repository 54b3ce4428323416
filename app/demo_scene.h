#pragma once
// A small scene of the front end's own, booted when the game's build list is not linked in: it
// shows images, texts, a button with a pulse and a particle burst, a toggle, a grid keypad with
// answer slots that the keyboard plays, a spinning image, and a button that shows a toast.
#include <vector>

#include "sdk/engine/scene.h"

namespace app {

std::vector<engine::SceneEntry> DemoBuildList();

}  // namespace app
