#pragma once
// TextRenderer: labels drawn with SDL2_ttf. Persian arrives shaped in visual order (presentation
// forms), so a line is drawn left to right as it stands. Each letter takes the first font of the
// label's chain that has it: Noto Naskh Arabic for the Arabic script, Noto Sans for Latin, and
// DejaVu Sans for whatever both lack. Rendered blocks are kept as textures while they are used.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sdk/engine/ui.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace app {

enum class HorizontalAlign { Left, Center, Right };
HorizontalAlign HorizontalOf(engine::TextAnchor anchor);
// 0 upper, 1 middle, 2 lower.
int VerticalOf(engine::TextAnchor anchor);

// The font files found on this system, by role.
struct FontFiles {
  std::string arabic, latin, fallback;
  std::string arabicBold, latinBold, fallbackBold;
  static FontFiles Find();  // the Debian font packages' places
};

class FontLibrary {
 public:
  explicit FontLibrary(FontFiles files);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  struct Face;
  // One font of a chain: a face at a size, opened when a letter first needs it.
  struct Link {
    Face* face;
    int pixelSize;
  };

  bool empty() const { return faces_.empty(); }
  // The fonts to try in order for a label's font name ("default", "rtl", "ltr", "bold", ...).
  std::vector<Link> Chain(const std::string& fontName, int pixelSize);
  // The link's font, set to the link's size (opened now if it is not yet); null when it cannot
  // be opened (logged once). A face has one font, so it is at the size of the last call for it.
  TTF_Font* Font(const Link& link);
  // Whether the link's face has a glyph for c (cached per face: any size of it tells).
  bool Provides(const Link& link, char32_t c);
  // Faces opened so far (for tests).
  int openFonts() const;

  struct Face {
    std::string path;
    TTF_Font* font = nullptr;  // one for every size: its tables and shaper are loaded once
    int pixelSize = 0;         // the size the font is set to
    bool failed = false;       // could not be opened
    std::unordered_map<char32_t, bool> glyphs;
  };

 private:
  TTF_Font* Open(Face& face);
  std::vector<std::unique_ptr<Face>> faces_;
  std::map<std::string, Face*> byPath_;
  FontFiles files_;
};

struct TextBlockRequest {
  std::string text;
  std::string font = "default";
  int pixelSize = 48;
  float wrapWidth = 0;  // pixels; 0: no wrapping
  bool rightToLeft = false;
  HorizontalAlign align = HorizontalAlign::Center;
  bool operator<(const TextBlockRequest& o) const;
};

// The most a label lays out; longer texts are cut with an ellipsis before they are measured.
inline constexpr std::size_t kLabelChars = 4000, kLabelLines = 200;

class TextRenderer {
 public:
  // A word wider than the wrap width is broken between letters. Blocks are never larger than the
  // renderer's largest texture: an unwrapped line is clipped, lines below the largest height are
  // left out.
  TextRenderer(SDL_Renderer* renderer, FontLibrary& fonts);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  struct Block {
    SDL_Texture* texture = nullptr;  // white on transparent; tint it when drawing
    int width = 0, height = 0;
    float u = 1, v = 1;  // the block's part of its texture, from the top left (the rest is clear)
  };
  // The rendered block, made or reused; texture null for empty text or when no font is found.
  Block Get(const TextBlockRequest& request);
  // The width in pixels of one line.
  float MeasureLine(const std::string& utf8, const std::string& font, int pixelSize);
  // Drops the blocks not used for this many calls of EndFrame.
  void EndFrame(int keepFrames = 90);
  void Clear();
  // Renders the block to a surface (white on transparent); null when there is nothing to draw.
  SDL_Surface* RenderSurface(const TextBlockRequest& request);
  int maxWidth() const { return maxWidth_; }
  int maxHeight() const { return maxHeight_; }

 private:
  struct Run {
    TTF_Font* font;
    std::string text;
    std::size_t link;  // of the chain
  };
  std::vector<Run> Runs(const std::string& utf8, const std::vector<FontLibrary::Link>& chain);
  // The surface's texture, padded so that no side is a power of two.
  Block MakeBlock(SDL_Surface* surface);
  struct Cached {
    Block block;
    long long lastUsed = 0;
  };
  SDL_Renderer* renderer_;
  FontLibrary& fonts_;
  std::map<TextBlockRequest, Cached> cache_;
  long long frame_ = 0;
  int maxWidth_ = 0, maxHeight_ = 0;
};

}  // namespace app
