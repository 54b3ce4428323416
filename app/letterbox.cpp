#include "app/letterbox.h"

#include <algorithm>
#include <cmath>

#include "sdk/engine/core/rect_transform.h"

namespace app {

using engine::kCanvasHeight;
using engine::kCanvasWidth;
using engine::Vector2;

Letterbox Letterbox::Fit(int windowWidth, int windowHeight) {
  Letterbox box;
  // At least one pixel, so that the scale cannot be zero when WindowToCanvas divides by it.
  box.windowWidth = std::max(windowWidth, 1);
  box.windowHeight = std::max(windowHeight, 1);
  // The tighter side decides: a 1920 x 1080 window gives min(1.78, 0.5625), so the canvas is 607.5
  // wide with left at 656.25.
  box.scale = std::min(box.windowWidth / kCanvasWidth, box.windowHeight / kCanvasHeight);
  box.left = (box.windowWidth - kCanvasWidth * box.scale) / 2;
  box.top = (box.windowHeight - kCanvasHeight * box.scale) / 2;
  return box;
}

Vector2 Letterbox::WindowToCanvas(Vector2 w) const {
  return {(w.x - left) / scale, kCanvasHeight - (w.y - top) / scale};
}

Vector2 Letterbox::CanvasToWindow(Vector2 c) const {
  return {left + c.x * scale, top + (kCanvasHeight - c.y) * scale};
}

bool Letterbox::OnCanvas(Vector2 c) { return c.x >= 0 && c.x <= kCanvasWidth && c.y >= 0 && c.y <= kCanvasHeight; }

int Letterbox::viewportX() const { return static_cast<int>(std::lround(left)); }
int Letterbox::viewportY() const { return static_cast<int>(std::lround(top)); }
// Both edges are rounded and then subtracted, so the size agrees with the rounded position: 1264 -
// 656 = 608 in that window.
int Letterbox::viewportWidth() const { return static_cast<int>(std::lround(left + kCanvasWidth * scale)) - viewportX(); }
int Letterbox::viewportHeight() const { return static_cast<int>(std::lround(top + kCanvasHeight * scale)) - viewportY(); }

}  // namespace app
