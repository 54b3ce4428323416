#pragma once
// Renderer: draws the laid-out UI tree through SDL's renderer, letterboxed: images (sprites
// tinted by colour and alpha, or plain rectangles), texts, particles, every one as a quad that
// follows its object's scale and rotation. Overlays use the same primitives.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/letterbox.h"
#include "app/sprite_cache.h"
#include "app/text_renderer.h"
#include "app/ui_layout.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace app {

// A block of text to draw in a rectangle.
struct Label {
  std::string text;
  std::string font = "default";
  float fontSize = 48;  // canvas units
  engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
  bool rightToLeft = false;
  engine::Color color = engine::Color::black();
};

class Renderer {
 public:
  Renderer(SDL_Renderer* renderer, const std::string& assetsFolder);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Clears the target: bars in the bar colour, the canvas in the clear colour.
  void BeginFrame(const Letterbox& box);
  // Draws the items in order; the graphics of `pressed` are drawn darker.
  void DrawItems(const std::vector<DrawItem>& items, const engine::GameObject* pressed = nullptr);
  // Whether focused input fields show their caret this frame (it blinks).
  bool caretVisible = true;
  // Ends the frame: waits for its drawing (WaitForDrawing), then ends its use of cached text and
  // art (what is unused goes after a while).
  void EndFrame();
  // Waits until what was drawn so far is done. A renderer that draws on threads of its own
  // (Mesa's llvmpipe) otherwise queues frame after frame, each holding its commands and the
  // textures it draws, and textures let go stay in memory until the queue reaches them.
  void WaitForDrawing();
  // Art that the disk cache does not hold yet is drawn on this many worker threads and shows
  // from the frame after it is done (0: drawn in the frame that needs it).
  void DrawArtAside(int threads);
  static constexpr int kArtThreads = 2;  // what the game's window draws art aside on
  // Whether art is being drawn aside or arrived in the last frame: the next frame shows more of it.
  bool artOnItsWay() const;
  // Whether the player's look switches differ from those the last frame was drawn with.
  bool lookChanged() const;

  // Scene text is drawn at least this many window pixels tall where its box has room, growing
  // by at most kMostTextGrowth.
  static constexpr float kLeastTextPixels = 18;
  static constexpr float kMostTextGrowth = 1.75f;

  // Primitives in canvas units.
  void FillRect(const engine::Rect& canvasRect, engine::Color color);
  void FillRoundedRect(const engine::Rect& canvasRect, float radius, engine::Color color);
  void DrawLabel(const Label& label, const engine::Rect& canvasRect, float alpha = 1);
  // The size in canvas units a label takes when wrapped to maxWidth (0: no wrapping).
  engine::Vector2 MeasureLabel(const Label& label, float maxWidth);

  const Letterbox& letterbox() const { return box_; }
  engine::Color barColor = engine::Color::black();
  engine::Color clearColor{0.12f, 0.12f, 0.16f, 1};

 private:
  struct Look {
    float textScale = 1;
    bool highContrast = false;
  };
  static Look CurrentLook();
  void DrawImage(const DrawItem& item, engine::Color color);
  // The sprite an image item shows (null texture: none), and the part of its rect it covers.
  SpriteCache::Sprite SpriteOf(const DrawItem& item, const engine::Image& image);
  // The art drawn for a sprite name: its high-contrast variant while that look is on, if any.
  const std::string& LookOf(const std::string& name);
  static engine::Rect ImageRect(const DrawItem& item, const engine::Image& image, const SpriteCache::Sprite& sprite);
  // The first item not hidden by one above it: the last opaque image (a plain fill, or opaque
  // art), drawn fully opaque and straight, whose quad covers the whole window (0 when none).
  std::size_t FirstVisible(const std::vector<DrawItem>& items);
  void DrawText(const DrawItem& item, const engine::Text& text, engine::Color color);
  // How much a label drawn onScreen pixels tall grows in a small window (1: not at all).
  float Growth(const Label& label, float onScreen, float boxPixels);
  void DrawParticles(const DrawItem& item);
  void DrawLabelAt(const Label& label, const Affine& toCanvas, engine::Vector2 size, float pixelsPerUnit,
                   engine::Color color);
  // A quad from rect space through toCanvas to the window, textured over [u0,u1] x [v0,v1].
  void Quad(const Affine& toCanvas, engine::Rect local, engine::Color color, SDL_Texture* texture = nullptr,
            float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);

  SDL_Renderer* sdl_;
  // A small white texture that plain fills are drawn with on a renderer of the graphics driver,
  // so that they share the textured shader instead of the driver compiling a second one.
  SDL_Texture* white_ = nullptr;
  void (*finishGl_)() = nullptr;  // glFinish, when SDL draws with OpenGL
  Letterbox box_;
  std::unique_ptr<FontLibrary> fonts_;
  std::unique_ptr<TextRenderer> texts_;
  std::unique_ptr<SpriteCache> sprites_;
  std::string artFolder_;
  std::unordered_map<std::string, std::string> highContrastArt_;  // name: the art drawn for it
  float textScale_ = 1;        // the larger-text switch
  bool highContrast_ = false;  // the high-contrast switch
};

}  // namespace app
