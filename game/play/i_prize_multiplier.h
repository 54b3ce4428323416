#pragma once
// IPrizeMultiplier: what the level controller asks of the scene's advertising component: a
// rewarded video that multiplies the level prize. The advertising component implements it.
namespace lumvero {

class IPrizeMultiplier {
 public:
  virtual ~IPrizeMultiplier() = default;
  virtual void Multiply(int multiplier) = 0;
};

}  // namespace lumvero
