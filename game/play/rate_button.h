#pragma once
// RateButton: one star of the question rating, shown as rated or unrated by two images.
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/math.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/ui.h"

namespace lumvero {

class RateButton : public engine::Component {
 public:
  engine::Ref<engine::Image> fillImage;
  engine::Ref<engine::Image> borderImage;
  engine::Color ratedBorderColor;
  engine::Color ratedFillColor;
  engine::Color unratedBorderColor;
  engine::Color unratedFillColor;

  // The fill takes its colour before the border.
  void Set(bool isRated);
};

}  // namespace lumvero
