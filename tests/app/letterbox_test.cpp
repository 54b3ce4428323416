/*
 * Checks how a window of a given size maps onto the 1080 x 1920 canvas and back. Fit derives the
 * bars and the scale from the window size alone, and the point conversions and the viewport are
 * read from its result. Window points count down from the top and canvas points up from the
 * bottom, so the vertical axis flips on the way.
 */
#include "app/letterbox.h"

#include <gtest/gtest.h>

namespace {

struct MappingCase {
  int width, height;          // the window
  float left, top, scale;     // where the canvas lands
  engine::Vector2 window;     // a window point
  engine::Vector2 canvas;     // the canvas point under it
  bool onCanvas;
};

// The scale is the smaller of width / 1080 and height / 1920. A 1920 x 1080 window gives 0.5625, a
// canvas 607.5 wide and a left bar of (1920 - 607.5) / 2 = 656.25, so window x 100 becomes (100 -
// 656.25) / 0.5625 = -988.89.
const MappingCase kCases[] = {
    {1080, 1920, 0, 0, 1, {0, 0}, {0, 1920}, true},
    {1080, 1920, 0, 0, 1, {540, 960}, {540, 960}, true},
    {1080, 1920, 0, 0, 1, {1080, 1920}, {1080, 0}, true},
    {540, 960, 0, 0, 0.5f, {270, 480}, {540, 960}, true},
    {540, 960, 0, 0, 0.5f, {54, 96}, {108, 1728}, true},
    // Wider than the canvas: bars left and right.
    {1920, 1080, 656.25f, 0, 0.5625f, {960, 540}, {540, 960}, true},
    {1920, 1080, 656.25f, 0, 0.5625f, {656.25f, 1080}, {0, 0}, true},
    {1920, 1080, 656.25f, 0, 0.5625f, {100, 540}, {-988.888916f, 960}, false},
    // Taller than the canvas: bars above and below.
    {1080, 2400, 0, 240, 1, {0, 240}, {0, 1920}, true},
    {1080, 2400, 0, 240, 1, {540, 100}, {540, 2060}, false},
    {1080, 2400, 0, 240, 1, {540, 2300}, {540, -140}, false},
};

TEST(Letterbox, MapsWindowPointsToTheCanvas) {
  for (const MappingCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.window.x << "," << c.window.y);
    app::Letterbox box = app::Letterbox::Fit(c.width, c.height);
    EXPECT_NEAR(box.left, c.left, 1e-3);
    EXPECT_NEAR(box.top, c.top, 1e-3);
    EXPECT_NEAR(box.scale, c.scale, 1e-6);
    engine::Vector2 canvas = box.WindowToCanvas(c.window);
    EXPECT_NEAR(canvas.x, c.canvas.x, 1e-2);
    EXPECT_NEAR(canvas.y, c.canvas.y, 1e-2);
    EXPECT_EQ(app::Letterbox::OnCanvas(canvas), c.onCanvas);
    // Points in the bars must survive the round trip too, so neither conversion may clamp.
    engine::Vector2 back = box.CanvasToWindow(canvas);
    EXPECT_NEAR(back.x, c.window.x, 1e-2);
    EXPECT_NEAR(back.y, c.window.y, 1e-2);
  }
}

TEST(Letterbox, ViewportCoversTheCanvasInWholePixels) {
  struct ViewportCase {
    int width, height, x, y, w, h;
  };
  // Halves round up: a 1081 wide window has a bar of 0.5, which becomes x = 1.
  for (const ViewportCase& c : {ViewportCase{1080, 1920, 0, 0, 1080, 1920}, ViewportCase{1920, 1080, 656, 0, 608, 1080},
                                ViewportCase{1081, 1920, 1, 0, 1080, 1920}, ViewportCase{100, 100, 22, 0, 56, 100}}) {
    app::Letterbox box = app::Letterbox::Fit(c.width, c.height);
    EXPECT_EQ(box.viewportX(), c.x) << c.width << "x" << c.height;
    EXPECT_EQ(box.viewportY(), c.y) << c.width << "x" << c.height;
    EXPECT_EQ(box.viewportWidth(), c.w) << c.width << "x" << c.height;
    EXPECT_EQ(box.viewportHeight(), c.h) << c.width << "x" << c.height;
  }
}

TEST(Letterbox, ToleratesAnEmptyWindow) {
  app::Letterbox box = app::Letterbox::Fit(0, 0);
  // A scale of zero could not be undone when a window point is mapped to the canvas.
  EXPECT_GT(box.scale, 0);
}

}  // namespace
