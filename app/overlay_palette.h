#pragma once
// The game's look, shared by everything the app draws over a scene (dialogs, toasts, the ad
// network's screens): warm paper panels, dark brown ink, green and brick buttons.
#include "sdk/engine/core/math.h"

namespace app::palette {

inline constexpr engine::Color kPanel{0.99f, 0.96f, 0.88f, 1};
inline constexpr engine::Color kPanelEdge{0.55f, 0.36f, 0.18f, 1};
inline constexpr engine::Color kInk{0.30f, 0.18f, 0.08f, 1};
inline constexpr engine::Color kPositive{0.27f, 0.62f, 0.33f, 1};
inline constexpr engine::Color kNegative{0.78f, 0.36f, 0.28f, 1};

}  // namespace app::palette
