#include "app/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <tuple>

#include "app/keyboard.h"
#include "app/text_wrap.h"
#include "app/texture_size.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/text_bounds.h"

namespace app {

// The default takes the centre column and also any value not listed, so an unexpected anchor
// centres the text.
HorizontalAlign HorizontalOf(engine::TextAnchor a) {
  using engine::TextAnchor;
  switch (a) {
    case TextAnchor::UpperLeft: case TextAnchor::MiddleLeft: case TextAnchor::LowerLeft: return HorizontalAlign::Left;
    case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return HorizontalAlign::Right;
    default: return HorizontalAlign::Center;
  }
}

// The result is 0 for top, 1 for middle and 2 for bottom; unlisted values count as middle.
int VerticalOf(engine::TextAnchor a) {
  using engine::TextAnchor;
  switch (a) {
    case TextAnchor::UpperLeft: case TextAnchor::UpperCenter: case TextAnchor::UpperRight: return 0;
    case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight: return 2;
    default: return 1;
  }
}

// ---- FontFiles ----

FontFiles FontFiles::Find() {
  // Gives the first path that exists, or an empty string, which the rest of FontLibrary reads as
  // "no such font".
  auto first = [](std::initializer_list<const char*> paths) {
    for (const char* p : paths)
      if (std::filesystem::exists(p)) return std::string(p);
    return std::string();
  };
  const char* noto = "/usr/share/fonts/truetype/noto/";
  const char* dejavu = "/usr/share/fonts/truetype/dejavu/";
  FontFiles f;
  // The temporary string lives until the end of the whole statement, so the pointer from c_str()
  // is still valid while first() reads it.
  f.arabic = first({(std::string(noto) + "NotoNaskhArabic-Regular.ttf").c_str()});
  f.arabicBold = first({(std::string(noto) + "NotoNaskhArabic-Bold.ttf").c_str()});
  f.latin = first({(std::string(noto) + "NotoSans-Regular.ttf").c_str()});
  f.latinBold = first({(std::string(noto) + "NotoSans-Bold.ttf").c_str()});
  f.fallback = first({(std::string(dejavu) + "DejaVuSans.ttf").c_str()});
  f.fallbackBold = first({(std::string(dejavu) + "DejaVuSans-Bold.ttf").c_str()});
  return f;
}

// ---- FontLibrary ----

FontLibrary::FontLibrary(FontFiles files) : files_(std::move(files)) {
  // Registers one Face per distinct file and opens none of them yet. A path named in two roles
  // gets a single Face; byPath_ points at objects owned by faces_, whose addresses stay put as the
  // vector grows.
  for (const std::string* path : {&files_.arabic, &files_.latin, &files_.fallback, &files_.arabicBold,
                                  &files_.latinBold, &files_.fallbackBold}) {
    if (path->empty() || byPath_.count(*path)) continue;
    auto face = std::make_unique<Face>();
    face->path = *path;
    byPath_[*path] = face.get();
    faces_.push_back(std::move(face));
  }
  // Not fatal: Chain then returns an empty list, lines measure 0 wide and RenderSurface gives
  // null.
  if (faces_.empty()) engine::Debug::LogError("No font found: install fonts-noto-core or fonts-dejavu-core");
}

// The fonts are closed here, so the library must be destroyed before TTF_Quit.
FontLibrary::~FontLibrary() {
  for (auto& face : faces_)
    if (face->font) TTF_CloseFont(face->font);
}

// A failure is remembered in the face and Font() then stops trying, so the warning appears once
// per face rather than at each letter.
TTF_Font* FontLibrary::Open(Face& face) {
  TTF_Font* font = TTF_OpenFont(face.path.c_str(), face.pixelSize);
  if (!font) {
    face.failed = true;
    engine::Debug::LogWarning("Font " + face.path + " could not be opened: " + TTF_GetError());
  } else {
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // Texts arrive shaped and in visual order, so glyphs go left to right as given; an Arabic
    // face still needs the Arabic script for its cursive joins between presentation forms.
    TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
    if (face.path.find("Arabic") != std::string::npos) TTF_SetFontScriptName(font, "Arab");
  }
  face.font = font;
  return font;
}

// Picks the faces to try, in order, from hints in the font's name, without opening them. For
// example "ui_rtl_bold" gives Arabic, Latin, fallback, each in bold; a role whose bold file is
// missing uses its regular one.
std::vector<FontLibrary::Link> FontLibrary::Chain(const std::string& fontName, int pixelSize) {
  std::string name = fontName;
  // The unsigned char parameter matters: tolower is undefined for the negative values that
  // non-ASCII bytes can have as plain char.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  bool bold = name.find("bold") != std::string::npos;
  bool arabicFirst = name.find("rtl") != std::string::npos || name.find("arab") != std::string::npos ||
                     name.find("naskh") != std::string::npos || name.find("fa") == 0;
  const std::string& arabic = bold && !files_.arabicBold.empty() ? files_.arabicBold : files_.arabic;
  const std::string& latin = bold && !files_.latinBold.empty() ? files_.latinBold : files_.latin;
  const std::string& fallback = bold && !files_.fallbackBold.empty() ? files_.fallbackBold : files_.fallback;
  std::vector<const std::string*> order = arabicFirst ? std::vector{&arabic, &latin, &fallback}
                                                      : std::vector{&latin, &arabic, &fallback};
  std::vector<Link> chain;
  pixelSize = std::clamp(pixelSize, 1, 1000);
  for (const std::string* path : order) {
    if (path->empty()) continue;
    // at() finds an entry because the constructor registered each non-empty path.
    Face* face = byPath_.at(*path);
    // Two roles may name the same file; trying its face twice would gain nothing.
    if (std::none_of(chain.begin(), chain.end(), [&](const Link& l) { return l.face == face; }))
      chain.push_back({face, pixelSize});
  }
  return chain;
}

// Opens the face on first use and otherwise resizes the shared font. Asking for another size
// changes the font behind pointers handed out earlier, so finish with one size before requesting
// the next. If resizing fails, the old size stays recorded and the next call tries again.
TTF_Font* FontLibrary::Font(const Link& link) {
  Face& face = *link.face;
  if (face.failed) return nullptr;
  if (!face.font) {
    face.pixelSize = link.pixelSize;
    return Open(face);
  }
  if (face.pixelSize != link.pixelSize && TTF_SetFontSize(face.font, link.pixelSize) == 0)
    face.pixelSize = link.pixelSize;
  return face.font;
}

// Each face is asked about a letter once and the answer is kept, including "no" when the font
// cannot be opened.
bool FontLibrary::Provides(const Link& link, char32_t c) {
  Face& face = *link.face;
  auto [slot, fresh] = face.glyphs.try_emplace(c, false);
  if (fresh) {
    // The face's letters are the same at every size: ask it at whatever size it is set to.
    TTF_Font* probe = face.font ? face.font : Font(link);
    slot->second = probe && TTF_GlyphIsProvided32(probe, static_cast<Uint32>(c)) != 0;
  }
  return slot->second;
}

int FontLibrary::openFonts() const {
  return static_cast<int>(std::count_if(faces_.begin(), faces_.end(), [](const auto& face) { return face->font; }));
}

// ---- TextRenderer ----

namespace {

// The longest start of a line (in reading order: the right end of a right-to-left line in visual
// order) that fits maxWidth, found by halving; at least one letter.
std::size_t FittingLetters(std::u32string_view letters, bool rightToLeft, const MeasureText& measure,
                           float maxWidth) {
  auto part = [&](std::size_t n) {
    return EncodeUtf8(rightToLeft ? letters.substr(letters.size() - n) : letters.substr(0, n));
  };
  // The answer stays between low and high; one letter is accepted unmeasured, so letters must not
  // be empty. Rounding mid up is what ends the loop: with low 6 and high 7, rounding down would
  // test 6 forever. With 10 letters of which 6 fit, mid goes 6, 8, 7 and low ends at 6.
  std::size_t low = 1, high = letters.size();
  while (low < high) {
    std::size_t mid = (low + high + 1) / 2;
    if (measure(part(mid)) <= maxWidth)
      low = mid;
    else
      high = mid - 1;
  }
  return low;
}

// A line wider than maxWidth (a word longer than the label is wide) broken between letters into
// lines that fit; with breaking off, only its first part is kept.
std::vector<std::string> FitLine(const std::string& line, bool rightToLeft, bool breaking,
                                 const MeasureText& measure, float maxWidth) {
  // An empty line measures 0 and so comes back as one empty line, not as none.
  if (measure(line) <= maxWidth) return {line};
  std::u32string letters = DecodeUtf8(line);
  std::vector<std::string> out;
  std::u32string_view rest(letters);
  // At least one letter is taken each round, even one wider than maxWidth, so rest shrinks and the
  // loop ends.
  while (!rest.empty()) {
    std::size_t n = FittingLetters(rest, rightToLeft, measure, maxWidth);
    out.push_back(EncodeUtf8(rightToLeft ? rest.substr(rest.size() - n) : rest.substr(0, n)));
    rest = rightToLeft ? rest.substr(0, rest.size() - n) : rest.substr(n);
    if (!breaking || out.size() >= kLabelLines) break;
  }
  return out;
}

}  // namespace

// This orders the cache's keys. A field that changes the picture must appear on both sides, in the
// same position, or different requests would share one block.
bool TextBlockRequest::operator<(const TextBlockRequest& o) const {
  return std::tie(text, font, pixelSize, wrapWidth, rightToLeft, align) <
         std::tie(o.text, o.font, o.pixelSize, o.wrapWidth, o.rightToLeft, o.align);
}

namespace {
// Used when the renderer names no limit of its own (the software renderer).
constexpr int kDefaultTextureLimit = 8192;
}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, FontLibrary& fonts) : renderer_(renderer), fonts_(fonts) {
  SDL_RendererInfo info{};
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
    maxWidth_ = info.max_texture_width;
    maxHeight_ = info.max_texture_height;
  }
  // A limit of 0 means the renderer names none. A reported 16384 is cut to 8192 here and to 8191
  // below; 4096 ends as 4095.
  maxWidth_ = maxWidth_ > 0 ? std::min(maxWidth_, kDefaultTextureLimit) : kDefaultTextureLimit;
  maxHeight_ = maxHeight_ > 0 ? std::min(maxHeight_, kDefaultTextureLimit) : kDefaultTextureLimit;
  // A block this large needs no padding to keep its texture's sides off powers of two.
  if (PowerOfTwo(maxWidth_)) --maxWidth_;
  if (PowerOfTwo(maxHeight_)) --maxHeight_;
}

TextRenderer::~TextRenderer() { Clear(); }

// Blocks returned earlier by Get hold the same texture pointers and must not be drawn after this.
// The destructor comes here too, so the SDL renderer must outlive this object.
void TextRenderer::Clear() {
  for (auto& [request, cached] : cache_)
    if (cached.block.texture) SDL_DestroyTexture(cached.block.texture);
  cache_.clear();
}

// Splits a line into stretches that share a font. The chain must not be empty, as the last link is
// the final resort; both callers check that first.
std::vector<TextRenderer::Run> TextRenderer::Runs(const std::string& utf8,
                                                  const std::vector<FontLibrary::Link>& chain) {
  std::vector<Run> runs;
  for (char32_t c : DecodeUtf8(utf8)) {
    // Tabs become spaces, while byte order marks and null characters are dropped.
    if (c == 0xFEFF || c == '\t') c = c == '\t' ? ' ' : 0;
    if (c == 0) continue;
    bool neutral = c == ' ' || c == 0x200C || c == 0x200D;
    // The first link whose face has the letter (a space stays with the run before it), else the
    // last link; a face is opened at this size only when one of its letters is drawn.
    std::size_t link = chain.size();
    // Spaces and the zero-width joiner and non-joiner follow the preceding run when its face has
    // them. With Latin first, an Arabic word, a space and another Arabic word then remain one run
    // instead of three.
    if (neutral && !runs.empty() && fonts_.Provides(chain[runs.back().link], c)) link = runs.back().link;
    for (std::size_t i = 0; i < chain.size() && link == chain.size(); ++i)
      if (fonts_.Provides(chain[i], c)) link = i;
    if (link == chain.size()) link = chain.size() - 1;
    TTF_Font* font = fonts_.Font(chain[link]);
    for (std::size_t i = chain.size(); !font && i-- > 0;) font = fonts_.Font(chain[link = i]);  // the last that opens
    if (!font) continue;  // no face opens
    if (runs.empty() || runs.back().font != font) runs.push_back({font, "", link});
    runs.back().text += EncodeUtf8(c);
  }
  return runs;
}

// Adds up the widths of the runs; a run that cannot be measured adds nothing.
float TextRenderer::MeasureLine(const std::string& utf8, const std::string& font, int pixelSize) {
  auto chain = fonts_.Chain(font, pixelSize);
  if (chain.empty()) return 0;
  float width = 0;
  for (const Run& run : Runs(utf8, chain)) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(run.font, run.text.c_str(), &w, &h) == 0) width += static_cast<float>(w);
  }
  return width;
}

// Lays the text out completely before allocating, as the surface's size depends on the widest line
// and the tallest fonts. The caller frees the surface; null means no font, nothing with width, or
// a failed allocation.
SDL_Surface* TextRenderer::RenderSurface(const TextBlockRequest& request) {
  auto chain = fonts_.Chain(request.font, request.pixelSize);
  if (chain.empty()) return nullptr;
  auto measure = [&](const std::string& line) { return MeasureLine(line, request.font, request.pixelSize); };
  // The bound comes before wrapping because wrapping and fitting measure the text repeatedly.
  const std::string text = engine::BoundText(request.text, kLabelChars, kLabelLines);
  std::vector<std::string> lines;
  const bool wrapping = request.wrapWidth > 0;
  // Without wrapping the texture limit still applies: a line beyond maxWidth_ keeps only its first
  // part, since FitLine is then told not to break.
  const float widest = wrapping ? std::min(request.wrapWidth, static_cast<float>(maxWidth_))
                                : static_cast<float>(maxWidth_);
  for (const std::string& wrapped : WrapText(text, request.wrapWidth, request.rightToLeft, measure))
    for (std::string& line : FitLine(wrapped, request.rightToLeft, wrapping, measure, widest))
      lines.push_back(std::move(line));

  struct Line {
    std::vector<Run> runs;
    std::vector<int> widths;
    int width = 0;
  };
  std::vector<Line> laid;
  std::set<TTF_Font*> used;
  int blockWidth = 0;
  for (const std::string& text : lines) {
    Line line;
    line.runs = Runs(text, chain);
    for (const Run& run : line.runs) {
      int w = 0, h = 0;
      TTF_SizeUTF8(run.font, run.text.c_str(), &w, &h);
      line.widths.push_back(w);
      line.width += w;
      // Only fonts that are really drawn count towards the line height below.
      used.insert(run.font);
    }
    blockWidth = std::max(blockWidth, line.width);
    laid.push_back(std::move(line));
  }
  if (blockWidth == 0) return nullptr;
  // Ascent and descent are maximised separately so that mixed fonts share a baseline.
  // TTF_FontDescent is negative, hence the sign. Ascents 20 and 24 with descents -6 and -5 give a
  // line height of 24 + 6 = 30.
  int ascent = 0, descent = 0;
  for (TTF_Font* f : used) {
    ascent = std::max(ascent, TTF_FontAscent(f));
    descent = std::max(descent, -TTF_FontDescent(f));
  }
  int lineHeight = std::max(1, ascent + descent);
  // Keep the block within the largest texture: lines that do not fit are left out.
  laid.resize(std::min(laid.size(), static_cast<std::size_t>(std::max(1, maxHeight_ / lineHeight))));
  blockWidth = std::min(blockWidth, maxWidth_);
  // One line is kept even when it is taller than the texture limit; this minimum then cuts it off.
  int height = std::min(lineHeight * static_cast<int>(laid.size()), maxHeight_);

  SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, blockWidth, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!block) return nullptr;
  // White with no cover: blending white glyphs onto it keeps their edges white.
  SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
  const SDL_Color white{255, 255, 255, 255};
  for (std::size_t i = 0; i < laid.size(); ++i) {
    const Line& line = laid[i];
    // Lines align within the widest line, not within wrapWidth. In a block 200 wide, a line of 150
    // starts at 0, 25 or 50 for left, centre or right.
    int x = request.align == HorizontalAlign::Left    ? 0
            : request.align == HorizontalAlign::Right ? blockWidth - line.width
                                                      : (blockWidth - line.width) / 2;
    int top = static_cast<int>(i) * lineHeight;
    for (std::size_t r = 0; r < line.runs.size(); ++r) {
      const Run& run = line.runs[r];
      if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(run.font, run.text.c_str(), white)) {
        // Blending lets the clear parts of a run's surface leave glyphs already drawn beneath it
        // intact.
        SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
        // Moves a font with a smaller ascent down to the shared baseline: with ascents 20 and 24
        // its glyphs start 4 pixels lower.
        SDL_Rect at{x, top + ascent - TTF_FontAscent(run.font), glyphs->w, glyphs->h};
        SDL_BlitSurface(glyphs, nullptr, block, &at);
        SDL_FreeSurface(glyphs);
      }
      // Advances even if the run could not be rendered, so later runs keep their measured places.
      x += line.widths[r];
    }
  }
  return block;
}

// A request that yields no texture is cached as well, so it is not laid out again each frame. The
// texture stays owned by the cache and lasts until EndFrame or Clear removes it.
TextRenderer::Block TextRenderer::Get(const TextBlockRequest& request) {
  auto it = cache_.find(request);
  if (it == cache_.end()) {
    Cached cached;
    if (SDL_Surface* surface = RenderSurface(request)) {
      cached.block = MakeBlock(surface);
      SDL_FreeSurface(surface);
    }
    it = cache_.emplace(request, cached).first;
  }
  it->second.lastUsed = frame_;
  return it->second.block;
}

// The surface remains the caller's. Width and height give the text's own size, while u and v give
// the share of the texture it covers; 256 pixels in a texture 257 wide would make u 256/257.
TextRenderer::Block TextRenderer::MakeBlock(SDL_Surface* surface) {
  Block block;
  block.width = surface->w;
  block.height = surface->h;
  // The texture's sides are kept off powers of two by clear rows and columns after the block.
  const int width = OffPowerOfTwo(surface->w), height = OffPowerOfTwo(surface->h);
  SDL_Surface* padded = surface;
  if (width != surface->w || height != surface->h) {
    padded = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    // The block then has its size but no texture.
    if (!padded) return block;
    // The padding is clear white, so linear filtering at the block's edge does not darken the
    // glyphs.
    SDL_FillRect(padded, nullptr, SDL_MapRGBA(padded->format, 255, 255, 255, 0));
    // Copies colour and alpha unchanged instead of blending them.
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(surface, nullptr, padded, nullptr);
  }
  block.texture = SDL_CreateTextureFromSurface(renderer_, padded);
  if (padded != surface) SDL_FreeSurface(padded);
  block.u = static_cast<float>(block.width) / static_cast<float>(width);
  block.v = static_cast<float>(block.height) / static_cast<float>(height);
  if (block.texture) {
    SDL_SetTextureBlendMode(block.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(block.texture, SDL_ScaleModeLinear);
  }
  return block;
}

// The counter advances before the test, so a block drawn in the frame now ending has age 1. With
// keepFrames 30 it goes at the 31st EndFrame after its last use; with 0 it goes at once.
void TextRenderer::EndFrame(int keepFrames) {
  ++frame_;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (frame_ - it->second.lastUsed > keepFrames) {
      if (it->second.block.texture) SDL_DestroyTexture(it->second.block.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace app
