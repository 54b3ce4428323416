/*
 * Checks two text helpers for SVG: IntrinsicSvgSize, which reads a drawing's own size from its
 * root tag, and ResizeSvg, which rewrites that tag for a new size. They meet in the last test,
 * where a resized drawing must still report the size it had before.
 */
#include <gtest/gtest.h>

#include "app/sprite_cache.h"

namespace {

TEST(Svg, FindsTheDrawingsOwnSize) {
  struct Case {
    const char* svg;
    float width, height;  // 0: none
  };
  // Percentages give no size, so the viewBox's third and fourth numbers are used, or none at all
  // without one. Names must match whole: stroke-width and data-width are not width, and svgx is
  // not svg.
  const Case cases[] = {
      {R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100"></svg>)", 200, 100},
      {R"(<?xml version="1.0"?><svg width="64px" height='32'/>)", 64, 32},
      {R"(<svg width="50%" height="50%" viewBox="10,10,30,60"><rect/></svg>)", 30, 60},
      {R"(<svg stroke-width="3" width="12" height="8"></svg>)", 12, 8},
      {"<svgx width='1' height='1'/><svg\n  width = \"7\"\n\theight= '9'>", 7, 9},
      {R"(<svg data-width="5" width="6" height="4"/>)", 6, 4},
      {R"(<svg width="100%"></svg>)", 0, 0},
      {R"(<html/>)", 0, 0},
  };
  for (const Case& c : cases) {
    auto size = app::IntrinsicSvgSize(c.svg);
    if (c.width == 0) {
      EXPECT_FALSE(size) << c.svg;
    } else {
      ASSERT_TRUE(size) << c.svg;
      EXPECT_EQ(size->width, c.width) << c.svg;
      EXPECT_EQ(size->height, c.height) << c.svg;
    }
  }
}

TEST(Svg, ResizingKeepsTheDrawingAndItsViewBox) {
  std::string svg = R"(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" stroke-width="2"><rect width="20" height="10"/></svg>)";
  std::string resized = app::ResizeSvg(svg, 400, 200);
  EXPECT_NE(resized.find(R"(width="400" height="200")"), std::string::npos) << resized;
  // The old size of 20 by 10 becomes the viewBox, so the shapes scale up to 400 by 200 instead of
  // staying small in a corner.
  EXPECT_NE(resized.find("viewBox=\"0 0 20"), std::string::npos) << resized;
  EXPECT_NE(resized.find(R"(stroke-width="2")"), std::string::npos) << resized;
  EXPECT_NE(resized.find(R"(<rect width="20" height="10"/>)"), std::string::npos) << resized;
  // The trailing "stroke" ties the search to the root tag, as the rect rightly keeps the same
  // width and height.
  EXPECT_EQ(resized.find(R"(width="20" height="10" stroke)"), std::string::npos) << resized;
  auto size = app::IntrinsicSvgSize(resized);
  ASSERT_TRUE(size);
  // The viewBox wins over the new width of 400.
  EXPECT_EQ(size->width, 20);

  std::string closed = app::ResizeSvg(R"(<svg viewBox="0 0 4 4"/>)", 8, 8);
  EXPECT_EQ(closed, R"(<svg viewBox="0 0 4 4" width="8" height="8"/>)");
}

}  // namespace
