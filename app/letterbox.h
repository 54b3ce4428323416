#pragma once
// Letterbox: the 1080 x 1920 canvas scaled to fit a window and centred, with bars on the sides
// that do not match its shape. Window points have y down; canvas points y up.
#include "sdk/engine/core/math.h"

namespace app {

struct Letterbox {
  int windowWidth = 0, windowHeight = 0;
  float scale = 1;           // window pixels per canvas unit
  float left = 0, top = 0;   // the canvas's upper-left corner in the window

  static Letterbox Fit(int windowWidth, int windowHeight);

  engine::Vector2 WindowToCanvas(engine::Vector2 window) const;
  engine::Vector2 CanvasToWindow(engine::Vector2 canvas) const;
  // Whether a canvas point lies on the canvas (not in a bar).
  static bool OnCanvas(engine::Vector2 canvas);
  // The canvas area in whole window pixels.
  int viewportX() const;
  int viewportY() const;
  int viewportWidth() const;
  int viewportHeight() const;
};

}  // namespace app
