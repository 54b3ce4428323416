#include "sdk/engine/input.h"

#include <array>
#include <bitset>

#include "sdk/engine/core/engine.h"

namespace engine {

namespace {

// Relies on F12 staying the last enumerator.
constexpr std::size_t kKeyCount = static_cast<std::size_t>(KeyCode::F12) + 1;

// Indexed by KeyCode value, so the order must match the enum exactly.
constexpr std::array<const char*, kKeyCount> kNames = {
    "None",
    "Backspace", "Tab", "Return", "Escape", "Space", "Delete",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};

struct State {
  std::bitset<kKeyCount> held;
  std::bitset<kKeyCount> reportedDown, reportedUp;
  std::string reportedText;
  std::bitset<kKeyCount> down, up;
  std::string text;
};

State& state() {
  static State s;
  return s;
}

std::size_t Index(KeyCode key) {
  auto i = static_cast<std::size_t>(key);
  // An out-of-range value falls back to slot 0, the one for None, which keeps the bitset and name
  // lookups in bounds.
  return i < kKeyCount ? i : 0;
}

void EnsureHook() {
  static bool installed = false;  // the engine keeps its frame-start hooks across resets
  if (installed) return;
  installed = true;
  Engine::Get().AddFrameStartHook("engine.input", &Input::BeginFrame);
}

}  // namespace

bool Input::GetKeyDown(KeyCode key) { return key != KeyCode::None && state().down.test(Index(key)); }
bool Input::GetKeyUp(KeyCode key) { return key != KeyCode::None && state().up.test(Index(key)); }
bool Input::GetKey(KeyCode key) { return key != KeyCode::None && state().held.test(Index(key)); }
bool Input::anyKeyDown() { return state().down.any(); }
const std::string& Input::typedText() { return state().text; }

void Input::PressKey(KeyCode key) {
  if (key == KeyCode::None) return;
  EnsureHook();
  State& s = state();
  // A repeated press of a held key reports nothing new. Press and release between two frames sets
  // both reported bits, so that frame sees down and up while held is already off.
  if (!s.held.test(Index(key))) s.reportedDown.set(Index(key));
  s.held.set(Index(key));
}

void Input::ReleaseKey(KeyCode key) {
  if (key == KeyCode::None) return;
  EnsureHook();
  State& s = state();
  if (s.held.test(Index(key))) s.reportedUp.set(Index(key));
  s.held.reset(Index(key));
}

void Input::TypeText(const std::string& utf8) {
  EnsureHook();
  state().reportedText += utf8;
}

void Input::Clear() { state() = State{}; }

void Input::BeginFrame() {
  State& s = state();
  s.down = s.reportedDown;
  s.up = s.reportedUp;
  s.text = std::move(s.reportedText);
  s.reportedDown.reset();
  s.reportedUp.reset();
  // A moved-from string has unspecified contents, so it is emptied explicitly.
  s.reportedText.clear();
}

KeyCode KeyCodeFromName(const std::string& name) {
  for (std::size_t i = 1; i < kKeyCount; ++i)
    if (name == kNames[i]) return static_cast<KeyCode>(i);
  return KeyCode::None;
}

const char* KeyCodeName(KeyCode key) { return kNames[Index(key)]; }

}  // namespace engine
