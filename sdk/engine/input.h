#pragma once
// Input: the keys and the text of the current frame, as the host reported them. The host calls
// PressKey, ReleaseKey and TypeText between frames; the game sees them from the next frame on,
// and "went down" or "went up" lasts exactly that one frame. Components poll in Update:
//   if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) Back();
#include <string>

namespace engine {

enum class KeyCode {
  None,
  Backspace, Tab, Return, Escape, Space, Delete,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

class Input {
 public:
  // The key went down, or came up, in this frame.
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // The key is held now.
  static bool GetKey(KeyCode key);
  static bool anyKeyDown();
  // The text typed in this frame (UTF-8), in typing order.
  static const std::string& typedText();

  // The host's side. A key pressed and released before the same frame still goes down in it.
  static void PressKey(KeyCode key);
  static void ReleaseKey(KeyCode key);
  static void TypeText(const std::string& utf8);
  // Forgets every key and every letter, reported or current.
  static void Clear();

  // The frame start: what was reported since the last frame becomes this frame's input. The
  // engine runs it through a frame-start hook that the first report installs.
  static void BeginFrame();
};

// "Escape", "A", "F11": the key's name as written in KeyCode; KeyCode::None for an unknown name.
KeyCode KeyCodeFromName(const std::string& name);
const char* KeyCodeName(KeyCode key);

}  // namespace engine
