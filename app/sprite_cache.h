#pragma once
// SpriteCache: the art of Images, loaded from assets/art/<name>.svg (or .png) with SDL2_image and
// kept as textures. SVG art is rasterised at the size it is drawn at, so it stays sharp.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace app {

struct SvgSize {
  float width = 0, height = 0;
};

// The drawing's own size: its viewBox, else its width and height; nullopt when it has neither.
std::optional<SvgSize> IntrinsicSvgSize(const std::string& svg);
// The same drawing made to rasterise at width x height pixels (its viewBox kept or added).
std::string ResizeSvg(const std::string& svg, int width, int height);

// The drawing rasterised at width x height (ARGB8888), from the disk cache of rasters when it holds
// it (and kept there when not); null when it cannot be drawn. The caller frees the surface.
SDL_Surface* RasteriseSvg(const std::string& svg, int width, int height, const std::string& diskFolder);

// Where rasterised sprites are kept between runs: $LUMVERO_SPRITE_CACHE when it is set (empty:
// nowhere), else $XDG_CACHE_HOME/lumvero/sprites, else ~/.cache/lumvero/sprites; empty when
// none can be named.
std::string DefaultSpriteCacheFolder();

// Keeps the art drawn lately as textures, within a budget of texture bytes: art not drawn for a
// while, and the least lately drawn beyond the budget, is let go at the end of a frame. Vector
// art is rasterised at the size it is drawn at (from a disk cache of rasters, keyed by the
// drawing's content and the size, when a cache folder is given). Art that is not on disk yet is
// drawn in the frame that asks for it, or, with DrawAside, on worker threads.
class SpriteCache {
 public:
  SpriteCache(SDL_Renderer* renderer, std::string artFolder, std::string diskFolder = DefaultSpriteCacheFolder());
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  struct Sprite {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // texture pixels
    float aspect = 1;           // the art's width over height
    bool opaque = false;        // every pixel of the texture is fully opaque
  };
  // The sprite at least this many pixels across (as far as the art allows); texture null when
  // the art cannot be loaded (logged once).
  Sprite Get(const std::string& name, float pixelWidth, float pixelHeight);
  void Clear();
  // Ends a frame: the art drawn aside since the last frame becomes textures, shown from the
  // next; textures not drawn for idleFrames frames go, then the least lately drawn until the
  // rest fit the budget.
  void EndFrame();

  // Draws the art that the disk cache does not hold on this many worker threads (0: in the
  // frame). Until it is done the art shows as it was: at a smaller size, or not at all.
  void DrawAside(int threads);
  // Waits for the art being drawn aside and makes its textures.
  void FinishDrawingAside();
  bool drawingAside() const;
  // Whether the last EndFrame made textures of art drawn aside (they show from the next frame).
  bool artArrived() const { return artArrived_; }

  std::size_t textureBytes() const { return textureBytes_; }
  std::size_t budgetBytes = std::size_t{48} << 20;
  int idleFrames = 30;  // a second at 30 frames a second: a scene left behind lets its art go

 private:
  struct Entry {
    Sprite sprite;
    bool failed = false;
    bool vector = false;
    std::string svg;          // the source of vector art, for re-rasterising larger
    std::uint64_t hash = 0;   // of the source, naming its rasters on disk
    std::int64_t lastUsed = 0;
    int asideWidth = 0;  // the width being drawn aside; 0: none
  };
  class Painter;  // the worker threads that draw aside
  struct Painted;
  bool Load(const std::string& name, Entry& entry);
  bool Rasterise(const std::string& name, Entry& entry, int width, int height);
  void UsePainted(Painted& painted);
  // Lets go of the textures not drawn for idleFrames, then of the least lately drawn beyond the budget.
  void DropIdle();
  void SetTexture(Entry& entry, SDL_Texture* texture, int width, int height, bool opaque);
  void DropTexture(Entry& entry);

  SDL_Renderer* renderer_;
  std::string artFolder_;
  std::string diskFolder_;
  std::map<std::string, Entry> entries_;
  std::size_t textureBytes_ = 0;
  std::int64_t frame_ = 0;
  bool artArrived_ = false;
  std::unique_ptr<Painter> painter_;
};

}  // namespace app
