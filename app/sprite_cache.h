#pragma once
// SpriteCache: the art of Images, loaded from assets/art/<name>.svg (or .png) with SDL2_image and
// kept as textures. SVG art is rasterised at the size it is drawn at, so it stays sharp.
#include <map>
#include <optional>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;

namespace app {

struct SvgSize {
  float width = 0, height = 0;
};

// The drawing's own size: its viewBox, else its width and height; nullopt when it has neither.
std::optional<SvgSize> IntrinsicSvgSize(const std::string& svg);
// The same drawing made to rasterise at width x height pixels (its viewBox kept or added).
std::string ResizeSvg(const std::string& svg, int width, int height);

class SpriteCache {
 public:
  SpriteCache(SDL_Renderer* renderer, std::string artFolder);
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  struct Sprite {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // texture pixels
    float aspect = 1;           // the art's width over height
  };
  // The sprite at least this many pixels across (as far as the art allows); texture null when
  // the art cannot be loaded (logged once).
  Sprite Get(const std::string& name, float pixelWidth, float pixelHeight);
  void Clear();

 private:
  struct Entry {
    Sprite sprite;
    bool failed = false;
    bool vector = false;
    std::string svg;  // the source of vector art, for re-rasterising larger
  };
  bool Load(const std::string& name, Entry& entry);
  bool Rasterise(Entry& entry, int width, int height);

  SDL_Renderer* renderer_;
  std::string artFolder_;
  std::map<std::string, Entry> entries_;
};

}  // namespace app
