#pragma once
// LayoutPositions: a level map layout, authored data: where each slot of a page puts its button.
#include <vector>

#include "sdk/engine/core/math.h"

namespace lumvero {

struct LayoutPositions {
  std::vector<engine::Vector2> positionList;  // anchored positions, slot 0 first
};

}  // namespace lumvero
