#pragma once
// IWindow: what the wallet needs of a popup (game/screens' Window implements it).
namespace lumvero {

class IWindow {
 public:
  virtual ~IWindow() = default;
  virtual void Show() = 0;
  virtual void Close() = 0;
};

}  // namespace lumvero
