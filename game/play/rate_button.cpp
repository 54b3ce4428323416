/*
 * Colours fill and border separately, so an unset image is skipped without affecting the other.
 */
#include "game/play/rate_button.h"

namespace lumvero {

void RateButton::Set(bool isRated) {
  if (fillImage) fillImage->color = isRated ? ratedFillColor : unratedFillColor;
  if (borderImage) borderImage->color = isRated ? ratedBorderColor : unratedBorderColor;
}

}  // namespace lumvero
