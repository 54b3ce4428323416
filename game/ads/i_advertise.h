#pragma once
// IAdvertise: what the game asks of the scene's advertising component.
namespace lumvero {

class IAdvertise {
 public:
  virtual ~IAdvertise() = default;
  virtual void OnFinished() = 0;
  virtual void GetExitNativeBanner() = 0;
};

}  // namespace lumvero
