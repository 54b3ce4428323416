#pragma once
// The screenshot mode's script: "tap 540 960; key Escape; wait 30; type سلام; shot menu.png".
// Commands are split by ';'. Taps, keys and typing each take effect in the frame after them.
#include <string>
#include <vector>

#include "sdk/engine/input.h"
#include "sdk/engine/core/math.h"

namespace app {

struct ScriptCommand {
  enum class Kind { Tap, TapObject, Key, Type, Wait, Settle, AwaitFile, Shot };
  Kind kind = Kind::Wait;
  engine::Vector2 point;  // Tap: canvas units, y from the bottom
  std::string text;       // TapObject: the object's name; Type: the text; Shot, AwaitFile: the file
  engine::KeyCode key = engine::KeyCode::None;  // Key
  int frames = 0;                               // Wait
};

struct ScriptParse {
  std::vector<ScriptCommand> commands;
  std::string error;  // not empty: the first command that could not be read, and why
  bool ok() const { return error.empty(); }
};

ScriptParse ParseScript(const std::string& script);

}  // namespace app
