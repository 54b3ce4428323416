#pragma once
// IWindow: what the wallet needs of a popup (game/screens' Window implements it), and the two
// calls that open and close any scene page, window or not.
namespace engine {
class GameObject;
}

namespace lumvero {

class IWindow {
 public:
  virtual ~IWindow() = default;
  virtual void Show() = 0;
  virtual void Close() = 0;
};

// Opens a scene page: makes it active and, when it is a window, shows it (its open animation, and
// its close button marked open so the back key closes it).
void ShowPage(engine::GameObject* page);
// Closes a page through its window when it has one, else hides it.
void HidePage(engine::GameObject* page);

}  // namespace lumvero
