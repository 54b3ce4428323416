/*
 * Drives SpriteCache and RasteriseSvg on a software renderer, with tiny SVG files as input and a
 * raster folder as the store between runs. Get takes a name and a size, draws the art if neither
 * memory nor disk has it, and a raster stays on disk. A fresh cache on the same folders shows what
 * survives, and the number and size of the raster files tell whether art was drawn, reused or
 * written again. EndFrame lets frames pass, which is what makes idle art go.
 */
#include "app/sprite_cache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A software renderer on a hidden window, and art and raster folders of the test's own.
class SpriteCacheTest : public testing::Test {
 protected:
  // A failed ASSERT returns from here and skips the test body, but TearDown still runs, which is
  // why it checks both pointers for null.
  void SetUp() override {
    // SDL picks its video driver during SDL_Init, so the hint has to come first. The dummy driver
    // needs no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    std::random_device rd;
    folder = fs::temp_directory_path() / ("sprite-cache-test-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(folder / "art");
    Art("solid", R"(<rect width="10" height="10" fill="#00ff00"/>)");
    Art("holed", R"(<rect width="10" height="5" fill="#00ff00"/>)");
    Art("faint", R"(<rect width="10" height="10" fill="#00ff00" fill-opacity="0.5"/>)");
  }
  void TearDown() override {
    // The renderer draws to the window, so it goes first, and both go before SDL_Quit.
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  void Art(const std::string& name, const std::string& body) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before a cache reads it. With a viewBox of 10 by 10, the 10 by 5 rect of "holed" leaves the
    // lower half transparent.
    std::ofstream(folder / "art" / (name + ".svg"))
        << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)" << body << "</svg>";
  }
  // Each call starts with nothing in memory but shares the folders, so a second cache knows of the
  // first only what it left on disk.
  std::unique_ptr<app::SpriteCache> Cache() {
    return std::make_unique<app::SpriteCache>(sdl, (folder / "art").string(), (folder / "rasters").string());
  }
  std::vector<fs::path> Rasters() const {
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code, a folder that does not exist yet gives an empty list instead of an
    // exception.
    for (const auto& e : fs::directory_iterator(folder / "rasters", ec)) files.push_back(e.path());
    return files;
  }

  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  fs::path folder;
};

TEST_F(SpriteCacheTest, KnowsWhetherArtIsOpaqueWhenDrawnAndWhenReadBackFromDisk) {
  const std::pair<const char*, bool> cases[] = {{"solid", true}, {"holed", false}, {"faint", false}};
  for (int run = 0; run < 2; ++run) {  // the first rasterises and keeps the rasters, the second reads them
    auto cache = Cache();
    for (const auto& [name, opaque] : cases) {
      app::SpriteCache::Sprite sprite = cache->Get(name, 64, 64);
      ASSERT_NE(sprite.texture, nullptr) << name;
      EXPECT_EQ(sprite.width, 65) << name << ": 64 pixels and one, as no side is a power of two";
      EXPECT_EQ(sprite.opaque, opaque) << name << (run == 0 ? " drawn" : " read back");
    }
    // Still three after the second run: reading back adds no file.
    EXPECT_EQ(Rasters().size(), 3u);
  }
}

TEST_F(SpriteCacheTest, ADamagedRasterOnDiskIsDrawnAgain) {
  Cache()->Get("solid", 64, 64);
  ASSERT_EQ(Rasters().size(), 1u);
  const fs::path file = Rasters().front();
  const auto size = fs::file_size(file);
  // The cut file keeps its name, so the next cache finds it but cannot use it. Getting the old
  // size back below shows that it was replaced.
  fs::resize_file(file, size / 2);
  app::SpriteCache::Sprite sprite = Cache()->Get("solid", 64, 64);
  ASSERT_NE(sprite.texture, nullptr);
  EXPECT_TRUE(sprite.opaque);
  EXPECT_EQ(fs::file_size(file), size);  // written whole again
}

TEST_F(SpriteCacheTest, ArtNotDrawnForAWhileIsLetGoAndDrawnAgainWhenNeeded) {
  auto cache = Cache();
  cache->Get("solid", 64, 64);
  cache->Get("holed", 64, 64);
  const std::size_t both = cache->textureBytes();
  ASSERT_GT(both, 0u);
  // Runs idleFrames + 1 times, one frame more than the limit, with "solid" never asked for. Both
  // textures have the same size, so losing one leaves exactly half the bytes.
  for (int frame = 0; frame <= cache->idleFrames; ++frame) {
    cache->Get("holed", 64, 64);  // drawn every frame
    cache->EndFrame();
  }
  EXPECT_EQ(cache->textureBytes(), both / 2) << "only the art drawn lately is kept";
  EXPECT_NE(cache->Get("solid", 64, 64).texture, nullptr);
  EXPECT_EQ(cache->textureBytes(), both);
}

TEST_F(SpriteCacheTest, ArtNotOnDiskIsDrawnAsideAndShownFromAFrameAfter) {
  auto cache = Cache();
  cache->DrawAside(2);
  EXPECT_EQ(cache->Get("solid", 64, 64).texture, nullptr) << "nothing to show in the frame that asks";
  EXPECT_TRUE(cache->drawingAside());
  app::SpriteCache::Sprite sprite;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The drawing finishes at a time the test cannot know, so it plays frames until the texture
  // turns up. The deadline turns a drawing that never arrives into a failure instead of a hang.
  while (!sprite.texture && std::chrono::steady_clock::now() < until) {
    cache->EndFrame();
    sprite = cache->Get("solid", 64, 64);
    if (!sprite.texture) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_NE(sprite.texture, nullptr);
  EXPECT_TRUE(sprite.opaque);
  EXPECT_FALSE(cache->drawingAside());
  EXPECT_EQ(Rasters().size(), 1u) << "kept on disk";

  // What the disk holds is read at once; a larger size shows the smaller until it is drawn.
  auto next = Cache();
  next->DrawAside(1);
  EXPECT_EQ(next->Get("solid", 64, 64).width, 65);
  // 200 goes up to the power of two 256, plus one, which makes 257. Until that is drawn, the 65
  // pixel texture already in memory stands in.
  EXPECT_EQ(next->Get("solid", 200, 200).width, 65);
  next->FinishDrawingAside();
  EXPECT_EQ(next->Get("solid", 200, 200).width, 257);
  EXPECT_EQ(Rasters().size(), 2u);
}

TEST_F(SpriteCacheTest, ADrawingRasterisedOnceIsReadBackFromDisk) {
  // Red on the left and top, blue on the right and bottom; the larger raster is read in bands.
  const std::string svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 2 1">)"
      R"(<rect width="1" height="1" fill="#ff0000"/><rect x="1" width="1" height="0.5" fill="#0000ff"/>)"
      R"(<rect x="1" y="0.5" width="1" height="0.5" fill="#00ff00"/></svg>)";
  const std::string disk = (folder / "rasters").string();
  auto pixel = [](SDL_Surface* s, int x, int y) {
    // The pitch is in bytes and may include padding after the row, so it is divided by the 4 bytes
    // of a pixel and used in place of the width.
    return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
  };
  const std::pair<int, int> sizes[] = {{32, 16}, {1024, 512}};
  for (const auto& [w, h] : sizes) {
    SDL_Surface* drawn = app::RasteriseSvg(svg, w, h, disk);
    ASSERT_NE(drawn, nullptr) << w;
    SDL_Surface* read = app::RasteriseSvg(svg, w, h, disk);
    ASSERT_NE(read, nullptr) << w;
    EXPECT_EQ(read->w, w);
    EXPECT_EQ(read->h, h);
    // Pixels are alpha, red, green, blue from the high byte down. At 32 by 16 the three samples
    // are (4, 8) in the red left half, (28, 2) in the blue upper right and (28, 14) in the green
    // lower right, all well away from the edges where colours may blend.
    EXPECT_EQ(pixel(drawn, w / 8, h / 2), 0xFFFF0000u) << w;
    EXPECT_EQ(pixel(drawn, w - w / 8, h / 8), 0xFF0000FFu) << w;
    EXPECT_EQ(pixel(drawn, w - w / 8, h - h / 8), 0xFF00FF00u) << w;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(pixel(read, x, y), pixel(drawn, x, y)) << w << ": " << x << "," << y;
    SDL_FreeSurface(drawn);
    SDL_FreeSurface(read);
  }
  EXPECT_EQ(Rasters().size(), 2u);
}

}  // namespace
