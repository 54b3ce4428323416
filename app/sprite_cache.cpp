#include "app/sprite_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include "sdk/engine/log.h"

namespace app {

namespace {

constexpr int kMaxRaster = 2048;
constexpr int kRasterStep = 64;  // rasters grow in steps, so small changes of size reuse them

struct SvgTag {
  std::size_t begin = std::string::npos, end = std::string::npos;  // '<' of <svg and its '>'
};

SvgTag FindSvgTag(const std::string& svg) {
  static const std::regex open(R"(<svg[\s>])");
  std::smatch m;
  if (!std::regex_search(svg, m, open)) return {};
  SvgTag tag;
  tag.begin = static_cast<std::size_t>(m.position(0));
  tag.end = svg.find('>', tag.begin);
  if (tag.end == std::string::npos) tag.begin = std::string::npos;
  return tag;
}

std::optional<std::string> Attribute(const std::string& tag, const std::string& name) {
  std::regex re("\\s" + name + R"(\s*=\s*(?:"([^"]*)\"|'([^']*)'))");
  std::smatch m;
  if (!std::regex_search(tag, m, re)) return std::nullopt;
  return m[1].matched ? m[1].str() : m[2].str();
}

std::optional<float> Length(const std::optional<std::string>& value) {
  if (!value || value->empty() || value->find('%') != std::string::npos) return std::nullopt;
  char* end = nullptr;
  float v = std::strtof(value->c_str(), &end);
  if (end == value->c_str() || v <= 0) return std::nullopt;
  return v;
}

int Bucket(float pixels) {
  int p = static_cast<int>(std::ceil(std::max(pixels, 1.0f) / kRasterStep)) * kRasterStep;
  return std::min(p, kMaxRaster);
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::optional<SvgSize> IntrinsicSvgSize(const std::string& svg) {
  SvgTag t = FindSvgTag(svg);
  if (t.begin == std::string::npos) return std::nullopt;
  std::string tag = svg.substr(t.begin, t.end - t.begin + 1);
  if (auto box = Attribute(tag, "viewBox")) {
    std::string numbers = *box;
    std::replace(numbers.begin(), numbers.end(), ',', ' ');
    std::istringstream in(numbers);
    float x, y, w, h;
    if (in >> x >> y >> w >> h && w > 0 && h > 0) return SvgSize{w, h};
  }
  auto w = Length(Attribute(tag, "width"));
  auto h = Length(Attribute(tag, "height"));
  if (w && h) return SvgSize{*w, *h};
  return std::nullopt;
}

std::string ResizeSvg(const std::string& svg, int width, int height) {
  SvgTag t = FindSvgTag(svg);
  if (t.begin == std::string::npos) return svg;
  std::string tag = svg.substr(t.begin, t.end - t.begin + 1);
  bool selfClosing = tag.size() >= 2 && tag[tag.size() - 2] == '/';
  auto own = IntrinsicSvgSize(svg);
  static const std::regex sizes(R"(\s(width|height)\s*=\s*(?:"[^"]*"|'[^']*'))");
  std::string rest = std::regex_replace(tag.substr(4, tag.size() - 4 - (selfClosing ? 2 : 1)), sizes, "");
  std::string rebuilt = "<svg" + rest;
  if (!Attribute(tag, "viewBox") && own)
    rebuilt += " viewBox=\"0 0 " + std::to_string(own->width) + " " + std::to_string(own->height) + "\"";
  rebuilt += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
  rebuilt += selfClosing ? "/>" : ">";
  return svg.substr(0, t.begin) + rebuilt + svg.substr(t.end + 1);
}

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::string artFolder)
    : renderer_(renderer), artFolder_(std::move(artFolder)) {}

SpriteCache::~SpriteCache() { Clear(); }

void SpriteCache::Clear() {
  for (auto& [name, entry] : entries_)
    if (entry.sprite.texture) SDL_DestroyTexture(entry.sprite.texture);
  entries_.clear();
}

bool SpriteCache::Rasterise(Entry& entry, int width, int height) {
  std::string sized = ResizeSvg(entry.svg, width, height);
  SDL_RWops* rw = SDL_RWFromConstMem(sized.data(), static_cast<int>(sized.size()));
  SDL_Surface* surface = rw ? IMG_LoadTyped_RW(rw, 1, "SVG") : nullptr;
  if (!surface) return false;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!texture) return false;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  if (entry.sprite.texture) SDL_DestroyTexture(entry.sprite.texture);
  entry.sprite.texture = texture;
  entry.sprite.width = width;
  entry.sprite.height = height;
  return true;
}

bool SpriteCache::Load(const std::string& name, Entry& entry) {
  std::string base = artFolder_ + "/" + name;
  if (auto svg = ReadFile(base + ".svg")) {
    auto own = IntrinsicSvgSize(*svg);
    if (!own) {
      engine::Debug::LogWarning("Art " + name + ".svg has no size or viewBox");
      return false;
    }
    entry.vector = true;
    entry.svg = std::move(*svg);
    entry.sprite.aspect = own->width / own->height;
    return true;
  }
  SDL_Surface* surface = IMG_Load((base + ".png").c_str());
  if (!surface) return false;
  entry.sprite.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  entry.sprite.width = surface->w;
  entry.sprite.height = surface->h;
  entry.sprite.aspect = surface->h > 0 ? static_cast<float>(surface->w) / surface->h : 1;
  SDL_FreeSurface(surface);
  if (!entry.sprite.texture) return false;
  SDL_SetTextureBlendMode(entry.sprite.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(entry.sprite.texture, SDL_ScaleModeLinear);
  return true;
}

SpriteCache::Sprite SpriteCache::Get(const std::string& name, float pixelWidth, float pixelHeight) {
  auto [it, fresh] = entries_.try_emplace(name);
  Entry& entry = it->second;
  if (fresh && !Load(name, entry)) {
    entry.failed = true;
    engine::Debug::LogWarning("Art " + name + " could not be loaded from " + artFolder_);
  }
  if (entry.failed || !entry.vector) return entry.sprite;

  // The raster covers the drawn size along both axes, in the art's own shape.
  float need = std::max(pixelWidth, pixelHeight * entry.sprite.aspect);
  int width = Bucket(need);
  int height = std::max(1, static_cast<int>(std::lround(width / entry.sprite.aspect)));
  if (height > kMaxRaster) {
    height = kMaxRaster;
    width = std::max(1, static_cast<int>(std::lround(height * entry.sprite.aspect)));
  }
  if (entry.sprite.texture && entry.sprite.width >= width) return entry.sprite;
  if (!Rasterise(entry, width, height) && !entry.sprite.texture) {
    entry.failed = true;
    engine::Debug::LogWarning("Art " + name + ".svg could not be rasterised: " + SDL_GetError());
  }
  return entry.sprite;
}

}  // namespace app
