#pragma once
// SDL's key symbols as the engine's key codes; Android's back key is Escape.
#include <SDL_keycode.h>

#include "sdk/engine/input.h"

namespace app {

engine::KeyCode KeyCodeOf(SDL_Keycode key);

}  // namespace app
