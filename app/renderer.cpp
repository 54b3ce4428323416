#include "app/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string_view>
#include <vector>

#include "app/text_wrap.h"
#include "app/texture_size.h"
#include "game/text/display_settings.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/core/rect_transform.h"
#include "sdk/engine/text_bounds.h"

namespace app {

using engine::Color;
using engine::Rect;
using engine::Vector2;

namespace {

constexpr float kPressedShade = 0.8f;

// The clamp comes before the narrowing, which would wrap: 1.2 * 255 = 306 would become 50 in a
// Uint8. Rounding takes 0.5 to 128.
SDL_Color ToSdl(Color c) {
  auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

// A repeatable number in [0, 1) for particle i of a burst.
float Noise(std::uint64_t seed) {
  // Mixes the bits so that neighbouring seeds give unrelated numbers. The shift by 40 at the end
  // leaves 24 bits, as many as a float holds exactly, so the largest result is (2^24 - 1) / 2^24
  // and never rounds up to 1.
  seed += 0x9E3779B97F4A7C15ull;
  seed = (seed ^ (seed >> 30)) * 0xBF58476D1CE4E5B9ull;
  seed = (seed ^ (seed >> 27)) * 0x94D049BB133111EBull;
  seed ^= seed >> 31;
  return static_cast<float>(seed >> 40) / static_cast<float>(1ull << 24);
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, const std::string& assetsFolder)
    : sdl_(renderer),
      fonts_(std::make_unique<FontLibrary>(FontFiles::Find())),
      texts_(std::make_unique<TextRenderer>(renderer, *fonts_)),
      sprites_(std::make_unique<SpriteCache>(renderer, assetsFolder + "/art")),
      artFolder_(assetsFolder + "/art") {
  SDL_RendererInfo info{};
  if (sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0 && std::string_view(info.name).starts_with("opengl"))
    finishGl_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  if (sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE)) {
    constexpr int kSide = OffPowerOfTwo(1);
    white_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
    const std::vector<Uint32> pixels(kSide * kSide, 0xFFFFFFFFu);
    if (white_ && SDL_UpdateTexture(white_, nullptr, pixels.data(), kSide * 4) == 0) {
      SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(white_, SDL_ScaleModeLinear);
    } else if (white_) {
      SDL_DestroyTexture(white_);
      white_ = nullptr;
    }
  }
}

Renderer::~Renderer() {
  // SDL_DestroyRenderer frees its textures too, so this object must be destroyed before the SDL
  // renderer it was given.
  if (white_) SDL_DestroyTexture(white_);
}

void Renderer::BeginFrame(const Letterbox& box) {
  box_ = box;
  // The player's look switches, read once a frame.
  const Look look = CurrentLook();
  textScale_ = look.textScale;
  highContrast_ = look.highContrast;
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  // The whole target in the canvas colour (a clear costs next to nothing), then the bars.
  SDL_Color clear = ToSdl(clearColor);
  SDL_SetRenderDrawColor(sdl_, clear.r, clear.g, clear.b, 255);
  SDL_RenderClear(sdl_);
  SDL_Color bar = ToSdl(barColor);
  SDL_SetRenderDrawColor(sdl_, bar.r, bar.g, bar.b, 255);
  const int x = box.viewportX(), y = box.viewportY(), w = box.viewportWidth(), h = box.viewportHeight();
  const SDL_Rect bars[4] = {{0, 0, x, box.windowHeight},
                            {x + w, 0, box.windowWidth - x - w, box.windowHeight},
                            {x, 0, w, y},
                            {x, y + h, w, box.windowHeight - y - h}};
  for (const SDL_Rect& r : bars) {
    if (r.w <= 0 || r.h <= 0) continue;
    if (!white_) {
      SDL_RenderFillRect(sdl_, &r);
      continue;
    }
    const float x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
    const float x1 = static_cast<float>(r.x + r.w), y1 = static_cast<float>(r.y + r.h);
    const SDL_Color c{bar.r, bar.g, bar.b, 255};
    const SDL_Vertex corners[4] = {{{x0, y0}, c, {0, 0}}, {{x1, y0}, c, {0, 0}}, {{x1, y1}, c, {0, 0}},
                                   {{x0, y1}, c, {0, 0}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl_, white_, corners, 4, indices, 6);
  }
}

void Renderer::EndFrame() {
  WaitForDrawing();
  texts_->EndFrame();
  sprites_->EndFrame();
}

void Renderer::WaitForDrawing() {
#ifndef __EMSCRIPTEN__  // the browser bounds its own queue, and a wait would stall its frames
  if (finishGl_) {
    // On OpenGL, glFinish: a read back would also copy the pixel through a shader of its own.
    SDL_RenderFlush(sdl_);
    finishGl_();
    return;
  }
  // Elsewhere reading a pixel back returns once everything drawn so far is on the target.
  Uint32 pixel = 0;
  SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(sdl_, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
#endif
}

// Draws the rect `local`, carried to the canvas by toCanvas, with the texture part from (u0, v0)
// to (u1, v1) tinted by the colour. Without a texture it is a plain fill.
void Renderer::Quad(const Affine& toCanvas, Rect local, Color color, SDL_Texture* texture, float u0, float v0,
                    float u1, float v1) {
  if (color.a <= 0) return;
  // SDL's software renderer tears large textured triangles along the diagonal: draw big quads
  // as a grid of tiles of at most kTile window pixels.
  constexpr float kTile = 512;
  Vector2 a = box_.CanvasToWindow(toCanvas.Apply({local.x, local.y}));
  Vector2 b = box_.CanvasToWindow(toCanvas.Apply({local.x + local.width, local.y}));
  Vector2 d = box_.CanvasToWindow(toCanvas.Apply({local.x, local.y + local.height}));
  // The tile count comes from the edge's length in window pixels, so rotation does not change it:
  // an edge of 1080 pixels gives ceil(2.11) = 3 tiles. The minimum of 1 keeps the divisions below
  // from dividing by zero.
  int across = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / kTile)));
  int down = std::max(1, static_cast<int>(std::ceil(std::hypot(d.x - a.x, d.y - a.y) / kTile)));
  SDL_Color c = ToSdl(color);
  std::vector<SDL_Vertex> vertices;
  vertices.reserve(static_cast<std::size_t>((across + 1) * (down + 1)));
  for (int row = 0; row <= down; ++row)
    for (int col = 0; col <= across; ++col) {
      float fx = static_cast<float>(col) / static_cast<float>(across);
      float fy = static_cast<float>(row) / static_cast<float>(down);
      Vector2 w = box_.CanvasToWindow(toCanvas.Apply({local.x + local.width * fx, local.y + local.height * fy}));
      // Row 0 is the rect's lower edge, as canvas y grows upwards, while a texture's first row is
      // its top. So v runs from v1 down to v0 here; the other way round pictures would stand on
      // their heads.
      vertices.push_back({{w.x, w.y}, c, {u0 + (u1 - u0) * fx, v1 + (v0 - v1) * fy}});
    }
  if (!texture) texture = white_;
  std::vector<int> indices;
  indices.reserve(static_cast<std::size_t>(across * down * 6));
  for (int row = 0; row < down; ++row)
    for (int col = 0; col < across; ++col) {
      // Each row has across + 1 vertices, so j is the vertex one row on from i. With 3 tiles
      // across, the first tile of row 1 has i = 4 and j = 8. Neighbouring tiles share their
      // vertices, which leaves no gaps between them.
      int i = row * (across + 1) + col;
      int j = i + across + 1;
      for (int k : {i, i + 1, j + 1, i, j + 1, j}) indices.push_back(k);
    }
  SDL_RenderGeometry(sdl_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                     static_cast<int>(indices.size()));
}

void Renderer::FillRect(const Rect& r, Color color) { Quad(Affine{}, r, color); }

// Draws a fan of triangles from the middle to a ring of points along the outline, which works
// because the shape is convex.
void Renderer::FillRoundedRect(const Rect& r, float radius, Color color) {
  if (color.a <= 0) return;
  // A radius over half the shorter side would make the corner arcs overlap. At the limit the shape
  // is a capsule, or a circle when the rect is square.
  radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) / 2);
  constexpr int kSteps = 8;  // per corner
  // Counter-clockwise from the upper right, in step with the angles below: corner 0 sweeps 0 to 90
  // degrees, corner 1 goes on from 90 to 180. In another order the outline would cross itself.
  const Vector2 centres[4] = {{r.xMax() - radius, r.yMax() - radius},
                              {r.x + radius, r.yMax() - radius},
                              {r.x + radius, r.y + radius},
                              {r.xMax() - radius, r.y + radius}};
  SDL_Color c = ToSdl(color);
  std::vector<SDL_Vertex> vertices;
  Vector2 mid = box_.CanvasToWindow(r.center());
  vertices.push_back({{mid.x, mid.y}, c, {0, 0}});
  for (int corner = 0; corner < 4; ++corner)
    for (int s = 0; s <= kSteps; ++s) {
      float angle = (corner * 90.0f + s * 90.0f / kSteps) * std::numbers::pi_v<float> / 180;
      Vector2 p = box_.CanvasToWindow(
          {centres[corner].x + radius * std::cos(angle), centres[corner].y + radius * std::sin(angle)});
      vertices.push_back({{p.x, p.y}, c, {0, 0}});
    }
  std::vector<int> indices;
  // The middle is vertex 0 and the ring has 4 * 9 = 36 points, from 1 to 36. The modulo closes the
  // fan: for i = 35 the triangle is 0, 36, 1.
  int ring = static_cast<int>(vertices.size()) - 1;
  for (int i = 0; i < ring; ++i) {
    indices.push_back(0);
    indices.push_back(1 + i);
    indices.push_back(1 + (i + 1) % ring);
  }
  SDL_RenderGeometry(sdl_, white_, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                     static_cast<int>(indices.size()));
}

// Finds the topmost image that hides the whole window and returns its index, so that drawing can
// start there; 0 when there is none. Whatever could let something below show through must rule an
// image out, or that part would be missing from the picture.
std::size_t Renderer::FirstVisible(const std::vector<DrawItem>& items) {
  const float width = static_cast<float>(box_.windowWidth), height = static_cast<float>(box_.windowHeight);
  // Whether the quad of rect `local` through toCanvas fills the window.
  auto covers = [&](const DrawItem& item, const Rect& local) {
    // Two opposite corners are enough because rotated and sheared items are turned away below. min
    // and max are needed since the y axis flips on the way to the window, and a scale may be
    // negative.
    Vector2 a = box_.CanvasToWindow(item.toCanvas.Apply({local.x, local.y}));
    Vector2 b = box_.CanvasToWindow(item.toCanvas.Apply({local.xMax(), local.yMax()}));
    return std::min(a.x, b.x) <= 0 && std::min(a.y, b.y) <= 0 && std::max(a.x, b.x) >= width &&
           std::max(a.y, b.y) >= height;
  };
  for (std::size_t i = items.size(); i-- > 0;) {
    const DrawItem& item = items[i];
    const auto* image = item.particles ? nullptr : dynamic_cast<const engine::Image*>(item.graphic);
    // A particle burst, text, a turned or sheared image and a partly filled one leave parts of the
    // window uncovered.
    if (!image || item.toCanvas.b != 0 || item.toCanvas.c != 0 || image->fillAmount < 1) continue;
    if (image->color.a * item.tint.a * item.alpha < 1) continue;
    if (!covers(item, {0, 0, item.size.x, item.size.y})) continue;
    // A plain fill (no art, or art that cannot be loaded) is as opaque as its colour.
    SpriteCache::Sprite sprite = SpriteOf(item, *image);
    // The sprite's own rect is tested again, as preserving the aspect can make it smaller than the
    // item's box.
    if (!sprite.texture || (sprite.opaque && covers(item, ImageRect(item, *image, sprite)))) return i;
  }
  return 0;
}

void Renderer::DrawArtAside(int threads) { sprites_->DrawAside(threads); }

Renderer::Look Renderer::CurrentLook() {
  return {engine::PlayerPrefs::GetInt(lumvero::DisplaySettings::kLargerTextKey, 0) == 1
              ? lumvero::DisplaySettings::kLargerTextScale
              : 1.0f,
          engine::PlayerPrefs::GetInt(lumvero::DisplaySettings::kHighContrastKey, 0) == 1};
}

bool Renderer::lookChanged() const {
  const Look look = CurrentLook();
  return look.textScale != textScale_ || look.highContrast != highContrast_;
}

bool Renderer::artOnItsWay() const { return sprites_->drawingAside() || sprites_->artArrived(); }

void Renderer::DrawItems(const std::vector<DrawItem>& items, const engine::GameObject* pressed) {
  // The list's order is the painting order, later items on top. An item without particles must
  // have a graphic, which is dereferenced below.
  for (std::size_t i = FirstVisible(items); i < items.size(); ++i) {
    const DrawItem& item = items[i];
    if (item.particles) {
      DrawParticles(item);
      continue;
    }
    Color color = Multiply(item.graphic->color, item.tint);
    color.a *= item.alpha;
    // Only the colour darkens and alpha stays, so a pressed item that is opaque still hides what
    // FirstVisible skipped.
    if (pressed && item.object == pressed) color = {color.r * kPressedShade, color.g * kPressedShade,
                                                    color.b * kPressedShade, color.a};
    if (auto* text = dynamic_cast<const engine::Text*>(item.graphic))
      DrawText(item, *text, color);
    else if (dynamic_cast<const engine::Image*>(item.graphic))
      DrawImage(item, color);
  }
}

const std::string& Renderer::LookOf(const std::string& name) {
  if (!highContrast_) return name;
  // High contrast draws the art's own variant where it has one ("<name>_hc"): the slots' right
  // and wrong colours, say, as a pair that colour-blind players tell apart.
  auto [at, added] = highContrastArt_.try_emplace(name);
  if (added) {
    std::error_code ec;
    const std::string variant = name + "_hc";
    at->second = std::filesystem::is_regular_file(artFolder_ + "/" + variant + ".svg", ec) ? variant : name;
  }
  return at->second;
}

SpriteCache::Sprite Renderer::SpriteOf(const DrawItem& item, const engine::Image& image) {
  const std::string& name = LookOf(item.sprite.empty() ? image.sprite : item.sprite);
  if (name.empty()) return {};
  float pixelsX = Length(item.toCanvas.a, item.toCanvas.b) * item.size.x * box_.scale;
  float pixelsY = Length(item.toCanvas.c, item.toCanvas.d) * item.size.y * box_.scale;
  return sprites_->Get(name, pixelsX, pixelsY);
}

// Fits the sprite into the item's box and centres it when the aspect is to be kept. A 300 x 100
// box and a sprite of aspect 2 give a rect 200 wide at x 50, with the full height.
Rect Renderer::ImageRect(const DrawItem& item, const engine::Image& image, const SpriteCache::Sprite& sprite) {
  Rect local{0, 0, item.size.x, item.size.y};
  if (sprite.texture && image.preserveAspect) {
    float rectAspect = local.width / local.height;
    if (rectAspect > sprite.aspect) {
      float w = local.height * sprite.aspect;
      local = {(local.width - w) / 2, 0, w, local.height};
    } else {
      float h = local.width / sprite.aspect;
      local = {0, (local.height - h) / 2, local.width, h};
    }
  }
  return local;
}

void Renderer::DrawImage(const DrawItem& item, Color color) {
  const auto& image = static_cast<const engine::Image&>(*item.graphic);
  float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
  // Also keeps a height of 0 from reaching the aspect division in ImageRect.
  if (fill <= 0 || item.size.x <= 0 || item.size.y <= 0) return;
  SpriteCache::Sprite sprite = SpriteOf(item, image);
  Rect local = ImageRect(item, image, sprite);
  // The width and the right texture edge shrink together, so the picture is cut off from the
  // right, not squeezed: a fill of 0.25 on 400 units draws 100 units with the sprite's left
  // quarter.
  local.width *= fill;
  Quad(item.toCanvas, local, color, sprite.texture, 0, 0, fill, 1);
}

void Renderer::DrawText(const DrawItem& item, const engine::Text& text, Color color) {
  // Shaped Persian on a plain label still wraps as right-to-left text. A label may show a text
  // from outside (a name on the leaderboard): only its bounded part is looked at.
  std::string bounded = engine::BoundText(text.text, kLabelChars, kLabelLines);
  bool rightToLeft = text.rightToLeft || LooksRightToLeft(bounded);
  Label label{std::move(bounded), text.font, static_cast<float>(text.fontSize), text.alignment, rightToLeft, color};
  // An input field's label holds the text as typed: show it shaped, the placeholder while it is
  // empty, and the caret at the end of the text while it is focused.
  auto* field = item.object->GetComponentInParent<engine::InputField>();
  if (field && field->textComponent == &text) {
    std::string typed = field->text();
    DisplayText shown = ForDisplay(typed.empty() && !field->isFocused() ? field->placeholder : typed);
    if (typed.empty() && !field->isFocused()) label.color.a *= 0.5f;
    label.text = shown.visual;
    label.rightToLeft = shown.rightToLeft;
    if (field->isFocused() && caretVisible) label.text = shown.rightToLeft ? "|" + label.text : label.text + "|";
  } else if (!text.rightToLeft) {
    // Right-to-left letters a label was given unshaped (in typing order) are shaped here, so
    // they never show reversed and unjoined whatever the language.
    DisplayText shown = ForDisplay(label.text);
    label.text = std::move(shown.visual);
    label.rightToLeft = label.rightToLeft || shown.rightToLeft;
  }
  if (label.text.empty()) return;
  label.fontSize *= textScale_;
  Vector2 rest = item.object->transform().lossyScale();
  float pixelsPerUnit = box_.scale * std::fabs(rest.y);
  // A small window (a landscape one letterboxes the portrait canvas) keeps text readable: it
  // grows towards the least size, within its box.
  if (const float onScreen = label.fontSize * pixelsPerUnit; onScreen > 0 && onScreen < kLeastTextPixels)
    label.fontSize *= Growth(label, onScreen, item.size.x * pixelsPerUnit);
  if (highContrast_) {
    // Dark letters turn black and heavier; light ones get a black rim.
    float lightness = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
    if (lightness <= 0.5f) label.color = Color{0, 0, 0, color.a};
    Color rim{0, 0, 0, color.a};
    float d = (lightness <= 0.5f ? 1.2f : 2.5f) / std::max(box_.scale, 0.01f);
    for (Vector2 offset : {Vector2{-d, 0}, Vector2{d, 0}, Vector2{0, -d}, Vector2{0, d}, Vector2{-d, -d},
                           Vector2{d, d}, Vector2{-d, d}, Vector2{d, -d}})
      DrawLabelAt(label, Affine::Translate(offset) * item.toCanvas, item.size, pixelsPerUnit, rim);
  }
  DrawLabelAt(label, item.toCanvas, item.size, pixelsPerUnit, label.color);
}

float Renderer::Growth(const Label& label, float onScreen, float boxPixels) {
  float growth = std::min(kLeastTextPixels / onScreen, kMostTextGrowth);
  // A single word grows only as far as it stays on one line: it is never broken.
  if (label.text.find(' ') == std::string::npos && boxPixels > 0) {
    TextRenderer::Block block = texts_->Get({label.text, label.font, static_cast<int>(std::lround(onScreen)), 0,
                                             label.rightToLeft, HorizontalOf(label.alignment)});
    // A tenth to spare: glyphs at the rounded larger size run a little wider than in proportion.
    if (block.width > 0) growth = std::min(growth, 0.9f * boxPixels / static_cast<float>(block.width));
  }
  return std::max(growth, 1.0f);
}

// Places a text block in a box of `size` whose lower left corner is the origin of toCanvas.
// pixelsPerUnit sets the resolution of the text, and also turns the block's pixels back into
// canvas units.
void Renderer::DrawLabelAt(const Label& label, const Affine& toCanvas, Vector2 size, float pixelsPerUnit,
                           Color color) {
  if (label.text.empty() || pixelsPerUnit <= 0) return;
  int pixels = static_cast<int>(std::lround(label.fontSize * pixelsPerUnit));
  if (pixels < 1) return;
  TextBlockRequest request{label.text, label.font, pixels, size.x > 0 ? std::round(size.x * pixelsPerUnit) : 0,
                           label.rightToLeft, HorizontalOf(label.alignment)};
  TextRenderer::Block block = texts_->Get(request);
  if (!block.texture) return;
  float w = block.width / pixelsPerUnit, h = block.height / pixelsPerUnit;
  // A block larger than its box (a long word, larger text) is shrunk to fit it.
  float fit = 1;
  // Width goes first, then the height that is left, which may exceed the box by 15 percent. A 200
  // x 80 block in a 300 x 50 box keeps its width, but 80 is over 57.5, so both sides shrink by
  // 57.5 / 80, about 0.72. A box side of 0 sets no limit.
  if (size.x > 0 && w > size.x) fit = size.x / w;
  if (size.y > 0 && h * fit > size.y * 1.15f) fit = size.y * 1.15f / h;
  w *= fit, h *= fit;
  HorizontalAlign align = HorizontalOf(label.alignment);
  float x = align == HorizontalAlign::Left ? 0 : align == HorizontalAlign::Right ? size.x - w : (size.x - w) / 2;
  int vertical = VerticalOf(label.alignment);
  // Vertical 0 puts the block's upper edge at size.y, the top of the box, because y grows upwards;
  // 2 puts it on the bottom and 1 in the middle.
  float y = vertical == 0 ? size.y - h : vertical == 2 ? 0 : (size.y - h) / 2;
  Quad(toCanvas, {x, y, w, h}, color, block.texture, 0, 0, block.u, block.v);
}

// Draws straight from canvas units at the window's scale. The larger text and high contrast
// switches are applied in DrawText, so labels drawn through here do not follow them.
void Renderer::DrawLabel(const Label& label, const Rect& r, float alpha) {
  Color color = label.color;
  color.a *= alpha;
  DrawLabelAt(label, Affine::Translate({r.x, r.y}), {r.width, r.height}, box_.scale, color);
}

// Gives the laid-out size in canvas units, before the shrinking that DrawLabelAt may do. It needs
// the letterbox of BeginFrame, as both the font size and the wrap width are rounded to window
// pixels.
Vector2 Renderer::MeasureLabel(const Label& label, float maxWidth) {
  int pixels = static_cast<int>(std::lround(label.fontSize * box_.scale));
  if (label.text.empty() || pixels < 1) return {0, 0};
  TextRenderer::Block block = texts_->Get(
      {label.text, label.font, pixels, maxWidth > 0 ? std::round(maxWidth * box_.scale) : 0, label.rightToLeft,
       HorizontalOf(label.alignment)});
  return {block.width / box_.scale, block.height / box_.scale};
}

void Renderer::DrawParticles(const DrawItem& item) {
  const engine::ParticleSystem& ps = *item.particles;
  // The lower bound keeps the fade's division and the fmod of a loop away from 0.
  float duration = std::max(ps.duration, 0.05f);
  double age = ps.age();
  if (age < 0) return;
  if (ps.loop) age = std::fmod(age, static_cast<double>(duration));
  if (age > duration) return;
  float t = static_cast<float>(age);
  float fade = 1 - t / duration;
  Vector2 centre = item.toCanvas.Apply(item.size * 0.5f);
  constexpr float kGravity = -900;  // canvas units per second squared
  for (int i = 0; i < ps.burstCount; ++i) {
    // No particle is stored: each frame works out every one again from its index, the play count
    // and the age. The seed must therefore stay the same during a burst, or particles would jump
    // about; a new play count scatters them anew.
    std::uint64_t seed = static_cast<std::uint64_t>(i) * 7919u + static_cast<std::uint64_t>(ps.playCount()) * 104729u;
    float angle = Noise(seed) * 2 * std::numbers::pi_v<float>;
    float speed = 250 + 500 * Noise(seed + 1);
    float size = 16 + 22 * Noise(seed + 2);
    // Straight flight plus the fall g * t * t / 2: after 0.5 s the fall is 900 * 0.25 / 2 = 112.5
    // units.
    Vector2 p{centre.x + std::cos(angle) * speed * t, centre.y + std::sin(angle) * speed * t + kGravity * t * t / 2};
    Color color = ps.startColor;
    color.a *= fade * item.alpha;
    Rect r{p.x - size / 2, p.y - size / 2, size, size};
    SpriteCache::Sprite sprite;
    if (!ps.sprite.empty()) sprite = sprites_->Get(ps.sprite, size * box_.scale, size * box_.scale);
    if (sprite.texture)
      Quad(Affine{}, r, color, sprite.texture);
    else
      FillRoundedRect(r, size / 2, color);
  }
}

}  // namespace app
