#include "app/sprite_cache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "app/heap.h"
#include "app/texture_size.h"
#include "sdk/engine/asset_files.h"
#include "sdk/engine/core/log.h"

namespace app {

namespace {

constexpr int kMaxRaster = 2048;
constexpr int kRasterStep = 64;  // rasters grow in steps, so small changes of size reuse them
constexpr std::size_t kGiveBackBytes = std::size_t{4} << 20;  // art let go in one frame that frees the heap

struct SvgTag {
  std::size_t begin = std::string::npos, end = std::string::npos;  // '<' of <svg and its '>'
};

bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Finds the first svg element's opening tag. Both ends must be found for begin to be set, so
// callers test begin alone.
SvgTag FindSvgTag(const std::string& svg) {
  for (std::size_t at = svg.find("<svg"); at != std::string::npos; at = svg.find("<svg", at + 1)) {
    // The name must end here, so that a longer element name starting with the same letters is
    // passed over.
    if (at + 4 >= svg.size() || !(Space(svg[at + 4]) || svg[at + 4] == '>')) continue;
    SvgTag tag;
    tag.end = svg.find('>', at);
    if (tag.end != std::string::npos) tag.begin = at;
    return tag;
  }
  return {};
}

// An attribute of a tag: from the space before its name to the end of its quoted value.
struct AttributeSpan {
  std::size_t begin = std::string::npos, end = 0;
  std::string value;
};

// The first `name="value"` (or single-quoted) in the tag after a space; begin npos when none.
AttributeSpan FindAttribute(const std::string& tag, const std::string& name, std::size_t from = 0) {
  for (std::size_t at = tag.find(name, from); at != std::string::npos; at = tag.find(name, at + 1)) {
    // The character before must be white space, so that searching for "width" doesn't stop inside
    // "stroke-width".
    if (at == 0 || !Space(tag[at - 1])) continue;
    std::size_t i = at + name.size();
    while (i < tag.size() && Space(tag[i])) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && Space(tag[i])) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    // The value ends at the same kind of quote that opened it, so the other kind may appear
    // inside.
    const std::size_t close = tag.find(tag[i], i + 1);
    if (close == std::string::npos) continue;
    return {at - 1, close + 1, tag.substr(i + 1, close - i - 1)};
  }
  return {};
}

std::optional<std::string> Attribute(const std::string& tag, const std::string& name) {
  AttributeSpan span = FindAttribute(tag, name);
  if (span.begin == std::string::npos) return std::nullopt;
  return span.value;
}

// A length in the drawing's own units. Percentages give nothing, as they depend on a container; a
// unit suffix is ignored, so "24px" reads as 24.
std::optional<float> Length(const std::optional<std::string>& value) {
  if (!value || value->empty() || value->find('%') != std::string::npos) return std::nullopt;
  char* end = nullptr;
  float v = std::strtof(value->c_str(), &end);
  if (end == value->c_str() || v <= 0) return std::nullopt;
  return v;
}

// Rounds up to a multiple of 64, at least 64 and at most 2048: 100 gives 128, 0 gives 64, and 3000
// gives 3008, which is cut to 2048.
int Bucket(float pixels) {
  int p = static_cast<int>(std::ceil(std::max(pixels, 1.0f) / kRasterStep)) * kRasterStep;
  return std::min(p, kMaxRaster);
}

std::optional<std::string> ReadFile(const std::string& path) { return engine::ReadAssetFile(path); }

}  // namespace

// The viewBox is preferred to width and height, which serve only when it is absent, unreadable or
// not positive.
std::optional<SvgSize> IntrinsicSvgSize(const std::string& svg) {
  SvgTag t = FindSvgTag(svg);
  if (t.begin == std::string::npos) return std::nullopt;
  std::string tag = svg.substr(t.begin, t.end - t.begin + 1);
  if (auto box = Attribute(tag, "viewBox")) {
    std::string numbers = *box;
    // The numbers may be separated by commas or spaces; with commas turned into spaces,
    // "0,0,24,24" reads the same way as "0 0 24 24".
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

// Rewrites only the opening tag: its old width and height go and the new ones are added. Text
// without a complete svg tag comes back unchanged.
std::string ResizeSvg(const std::string& svg, int width, int height) {
  SvgTag t = FindSvgTag(svg);
  if (t.begin == std::string::npos) return svg;
  std::string tag = svg.substr(t.begin, t.end - t.begin + 1);
  bool selfClosing = tag.size() >= 2 && tag[tag.size() - 2] == '/';
  auto own = IntrinsicSvgSize(svg);
  // Cuts the four characters of the tag's opening and its closing one or two, but keeps the white
  // space after the name, which FindAttribute needs in front of the first attribute.
  std::string rest = tag.substr(4, tag.size() - 4 - (selfClosing ? 2 : 1));
  for (const char* name : {"width", "height"})
    for (AttributeSpan span = FindAttribute(rest, name); span.begin != std::string::npos;
         span = FindAttribute(rest, name, span.begin))
      rest.erase(span.begin, span.end - span.begin);
  std::string rebuilt = "<svg" + rest;
  // Without a viewBox the new size would only change the frame and not scale the drawing, so the
  // old size becomes one: width 10 and height 20 give "0 0 10.000000 20.000000".
  if (!Attribute(tag, "viewBox") && own)
    rebuilt += " viewBox=\"0 0 " + std::to_string(own->width) + " " + std::to_string(own->height) + "\"";
  rebuilt += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
  rebuilt += selfClosing ? "/>" : ">";
  return svg.substr(0, t.begin) + rebuilt + svg.substr(t.end + 1);
}

std::string DefaultSpriteCacheFolder() {
  if (const char* asked = std::getenv("LUMVERO_SPRITE_CACHE")) return asked;
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && *xdg == '/') return std::string(xdg) + "/lumvero/sprites";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.cache/lumvero/sprites";
  return "";
}

namespace {

// A raster on disk: this tag, width, height and flags, then the ARGB8888 pixels row by row.
constexpr char kRasterTag[4] = {'L', 'V', 'S', '2'};
constexpr std::uint32_t kOpaqueFlag = 1;  // every pixel is fully opaque
// 4 bytes of tag and 3 numbers of 4 bytes make 16, so a 64x64 raster takes 16 + 16384 = 16400
// bytes. ReadRaster checks for exactly that size.
constexpr std::size_t kRasterHeader = sizeof kRasterTag + 3 * sizeof(std::uint32_t);
constexpr std::size_t kRasterBandBytes = std::size_t{256} << 10;  // read from disk at a time

// 64-bit FNV-1a; the multiplication is meant to wrap. The result is part of file names on disk, so
// it has to stay the same from run to run.
std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

// The name holds the hash of the SVG text and the size, so edited art gets a new file and the old
// raster is no longer looked up. The longest name has 46 characters and fits the buffer.
std::string RasterFile(const std::string& folder, std::uint64_t hash, int width, int height) {
  char name[64];
  std::snprintf(name, sizeof name, "/%016llx-%dx%d.argb", static_cast<unsigned long long>(hash), width, height);
  return folder + name;
}

// Whether every pixel of an ARGB8888 surface is fully opaque.
bool Opaque(const SDL_Surface* argb) {
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(argb->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * argb->pitch);
    std::uint32_t all = 0xFF000000u;
    // ANDing a whole row keeps the top byte at FF only if each pixel has it: a single alpha of FE
    // clears a bit.
    for (int x = 0; x < argb->w; ++x) all &= row[x];
    if ((all & 0xFF000000u) != 0xFF000000u) return false;
  }
  return true;
}

// Reads the raster kept on disk a band of rows at a time, so that no more than a band of it is
// in memory beside what `use` makes of it: `use(y, rows, pixels, opaque)` is handed each band in
// order (rows of width * 4 bytes). False when there is none, it is damaged, or `use` fails.
template <typename Use>
bool ReadRaster(const std::string& file, int width, int height, Use&& use) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Width and height must be at least 1: the row size is a divisor below, and clamp needs an upper
  // bound no lower than 1.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  const std::size_t pixelBytes = rowBytes * static_cast<std::size_t>(height);
  char head[kRasterHeader];
  std::uint32_t header[3] = {};
  struct stat st {};
  // An exact match of the file's size catches a truncated file before any band reaches `use`.
  bool ok = ::fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) == kRasterHeader + pixelBytes &&
            ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head);
  if (ok) {
    std::memcpy(header, head + sizeof kRasterTag, sizeof header);
    ok = std::memcmp(head, kRasterTag, sizeof kRasterTag) == 0 && header[0] == static_cast<std::uint32_t>(width) &&
         header[1] == static_cast<std::uint32_t>(height);
  }
  // At width 512 a row takes 2048 bytes, so a band is 128 rows and a height of 300 is read as 128,
  // 128 and 44. A row larger than the band size still gets a band of one row.
  const int bandRows = std::clamp(static_cast<int>(kRasterBandBytes / rowBytes), 1, height);
  std::unique_ptr<char[]> band(ok ? new char[rowBytes * static_cast<std::size_t>(bandRows)] : nullptr);
  for (int y = 0; ok && y < height; y += bandRows) {
    const int rows = std::min(bandRows, height - y);
    const std::size_t bytes = rowBytes * static_cast<std::size_t>(rows);
    const off_t at = static_cast<off_t>(kRasterHeader + rowBytes * static_cast<std::size_t>(y));
    ok = ::pread(fd, band.get(), bytes, at) == static_cast<ssize_t>(bytes) &&
         use(y, rows, band.get(), (header[2] & kOpaqueFlag) != 0);
  }
  ::close(fd);
  return ok;
}

// The drawing rasterised at exactly width x height as ARGB8888 (it is fitted inside; a pixel of
// rounding is left clear); null when it cannot be drawn.
SDL_Surface* DrawSvg(const std::string& svg, int width, int height) {
  // SDL reads the text in place without copying it, so svg has to outlive rw, which is closed as
  // soon as the drawing is done.
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* drawn = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!drawn) return nullptr;
  SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (argb) {
    // With blending off the pixels are copied with their alpha as it is; blending onto the clear
    // surface would darken the colours of half-transparent edges.
    SDL_SetSurfaceBlendMode(drawn, SDL_BLENDMODE_NONE);
    // The fitted drawing can be smaller than asked on one axis, so only the part that both
    // surfaces have is copied.
    SDL_Rect to{0, 0, std::min(width, drawn->w), std::min(height, drawn->h)};
    SDL_BlitSurface(drawn, &to, argb, &to);
  }
  SDL_FreeSurface(drawn);
  return argb;
}

// Keeps a raster for the next run; written aside and renamed, so a reader never sees half a file.
void WriteRaster(const std::string& folder, const std::string& file, const SDL_Surface* argb, bool opaque) {
  std::error_code ec;
  // Failure to make the folder isn't reported: the open below then fails and the raster just isn't
  // kept.
  std::filesystem::create_directories(folder, ec);
  const std::string part = file + ".part" + std::to_string(SDL_GetTicks());
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out) return;
    const std::uint32_t header[3] = {static_cast<std::uint32_t>(argb->w), static_cast<std::uint32_t>(argb->h),
                                     opaque ? kOpaqueFlag : 0};
    out.write(kRasterTag, sizeof kRasterTag);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    // Written row by row because a surface's pitch may be larger than width * 4, while the file
    // has no padding.
    for (int y = 0; y < argb->h; ++y)
      out.write(static_cast<const char*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch,
                static_cast<std::streamsize>(argb->w) * 4);
    if (!out) {
      out.close();
      std::filesystem::remove(part, ec);
      return;
    }
  }
  std::filesystem::rename(part, file, ec);
  if (ec) std::filesystem::remove(part, ec);
}

}  // namespace

// A drawing done aside: its surface (null when it could not be drawn) and whether it is opaque.
struct SpriteCache::Painted {
  std::string name;
  // The size asked for, which UsePainted compares with the width the entry is waiting for.
  int width = 0, height = 0;
  SDL_Surface* surface = nullptr;
  bool opaque = false;
};

// Worker threads that rasterise drawings in the order asked and keep each raster on disk; what
// they painted waits for the frame loop to take it.
class SpriteCache::Painter {
 public:
  Painter(int threads, std::string diskFolder) : diskFolder_(std::move(diskFolder)) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  }
  // The jobs not started are dropped; those being drawn are finished first.
  ~Painter() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      // With the queue emptied, a worker that wakes finds no job and leaves its loop.
      jobs_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
    // No worker is left to touch the list, so it needs no lock; surfaces nobody took are freed
    // here.
    for (Painted& p : done_) SDL_FreeSurface(p.surface);
  }

  void Paint(std::string name, std::string svg, std::string file, int width, int height) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back({std::move(name), std::move(svg), std::move(file), width, height});
    }
    wake_.notify_one();
  }
  // Empties the list in one step under the lock. The caller then owns the surfaces and has to free
  // them, as UsePainted does.
  std::vector<Painted> TakeDone() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(done_, {});
  }
  void WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && busy_ == 0; });
  }
  // Also true while finished drawings wait to be taken, so it turns false only after their
  // textures have had a chance to be made.
  bool busy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !jobs_.empty() || busy_ > 0 || !done_.empty();
  }

 private:
  struct Job {
    std::string name, svg, file;
    int width = 0, height = 0;
  };
  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping
      Job job = std::move(jobs_.front());
      jobs_.pop_front();
      // Counted before the lock is released; otherwise WaitIdle could see an empty queue and
      // return while this job is still being drawn.
      ++busy_;
      // Drawing and writing run unlocked, so the frame loop can queue and collect work meanwhile.
      lock.unlock();
      Painted painted{job.name, job.width, job.height, DrawSvg(job.svg, job.width, job.height), false};
      if (painted.surface) {
        painted.opaque = Opaque(painted.surface);
        if (!job.file.empty()) WriteRaster(diskFolder_, job.file, painted.surface, painted.opaque);
      }
      lock.lock();
      // The result is stored under the same lock that lowers busy_, so TakeDone after WaitIdle
      // gets every drawing. Failed ones are stored too, with a null surface, so that their entry
      // stops waiting.
      done_.push_back(std::move(painted));
      --busy_;
      idle_.notify_all();
    }
  }

  const std::string diskFolder_;
  // Guards jobs_, done_, busy_ and stopping_. diskFolder_ is const and is read without it.
  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> jobs_;
  std::vector<Painted> done_;
  // Jobs taken from the queue whose results are not in done_ yet.
  int busy_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::string artFolder, std::string diskFolder)
    : renderer_(renderer), artFolder_(std::move(artFolder)), diskFolder_(std::move(diskFolder)) {}

SpriteCache::~SpriteCache() {
  // Joins the workers before the entries go. Clear then destroys the textures, so the renderer
  // must still exist at this point.
  painter_.reset();
  Clear();
}

void SpriteCache::DrawAside(int threads) {
  painter_.reset();
  // The old painter's queued and untaken drawings are gone. An entry still marked as waiting would
  // make Get hold out for a raster that never comes.
  for (auto& [name, entry] : entries_) entry.asideWidth = 0;
  if (threads > 0) painter_ = std::make_unique<Painter>(threads, diskFolder_);
}

// Blocks until the queue is empty and makes the textures at once, without waiting for EndFrame.
void SpriteCache::FinishDrawingAside() {
  if (!painter_) return;
  painter_->WaitIdle();
  for (Painted& painted : painter_->TakeDone()) UsePainted(painted);
}

bool SpriteCache::drawingAside() const { return painter_ && painter_->busy(); }

void SpriteCache::UsePainted(Painted& painted) {
  auto it = entries_.find(painted.name);
  // Only the latest size asked for counts. If 128 and then 256 were requested, asideWidth is 256
  // and the 128 result is just freed. The same goes for art that Clear has removed since.
  if (it != entries_.end() && it->second.asideWidth == painted.width) {
    Entry& entry = it->second;
    entry.asideWidth = 0;
    if (!painted.surface) {
      engine::Debug::LogWarning("Art " + painted.name + ".svg could not be rasterised");
      // An entry that still has a smaller texture goes on showing it instead of being marked as
      // failed.
      if (!entry.sprite.texture) entry.failed = true;
    } else if (entry.sprite.width < painted.width) {
      DropTexture(entry);
      if (SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, painted.surface))
        SetTexture(entry, texture, painted.width, painted.height, painted.opaque);
    }
  }
  SDL_FreeSurface(painted.surface);
  painted.surface = nullptr;
}

// Forgets failed entries as well, so the next Get reads each file anew.
void SpriteCache::Clear() {
  for (auto& [name, entry] : entries_)
    if (entry.sprite.texture) SDL_DestroyTexture(entry.sprite.texture);
  entries_.clear();
  textureBytes_ = 0;
}

// Takes ownership of the texture. Any earlier one is dropped first, which keeps textureBytes_ in
// step; each pixel counts as 4 bytes.
void SpriteCache::SetTexture(Entry& entry, SDL_Texture* texture, int width, int height, bool opaque) {
  DropTexture(entry);
  entry.sprite.opaque = opaque;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  entry.sprite.texture = texture;
  entry.sprite.width = width;
  entry.sprite.height = height;
  textureBytes_ += static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

void SpriteCache::DropTexture(Entry& entry) {
  if (!entry.sprite.texture) return;
  SDL_DestroyTexture(entry.sprite.texture);
  entry.sprite.texture = nullptr;
  // The size to subtract comes from the sprite's own fields, so they are reset only afterwards.
  // The min keeps the unsigned total from wrapping below zero.
  textureBytes_ -= std::min(textureBytes_, static_cast<std::size_t>(entry.sprite.width) *
                                               static_cast<std::size_t>(entry.sprite.height) * 4);
  entry.sprite.width = entry.sprite.height = 0;
  entry.sprite.opaque = false;
}

// Tries the disk first, then the workers, then draws on the spot. True can also mean that the
// drawing is only queued, in which case the entry keeps the texture it has, or none.
bool SpriteCache::Rasterise(const std::string& name, Entry& entry, int width, int height) {
  const std::string file = diskFolder_.empty() ? std::string() : RasterFile(diskFolder_, entry.hash, width, height);
  SDL_Texture* texture = nullptr;
  bool opaque = false;
  // The smaller texture this one replaces goes first, so that the two are never held together.
  auto upload = [&](int y, int rows, const char* pixels, bool isOpaque) {
    // The first band comes only after the file's header has been checked, so a missing or
    // mismatched file leaves the old texture in place.
    if (y == 0) {
      DropTexture(entry);
      texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
      opaque = isOpaque;
    }
    const SDL_Rect band{0, y, width, rows};
    return texture && SDL_UpdateTexture(texture, &band, pixels, width * 4) == 0;
  };
  if (!file.empty() && ReadRaster(file, width, height, upload)) {
    SetTexture(entry, texture, width, height, opaque);
    return true;
  }
  // A read that failed partway leaves a half-filled texture. It was never given to the entry, so
  // it is destroyed here without touching textureBytes_.
  if (texture) SDL_DestroyTexture(texture);
  if (painter_) {
    painter_->Paint(name, entry.svg, file, width, height);
    // Tells Get not to queue the same size again on each frame until the result arrives.
    entry.asideWidth = width;
    return true;
  }
  SDL_Surface* argb = DrawSvg(entry.svg, width, height);
  if (!argb) return false;
  // Dropped only once the new drawing exists, so art that can't be drawn larger keeps its present
  // texture.
  DropTexture(entry);
  texture = SDL_CreateTextureFromSurface(renderer_, argb);
  opaque = Opaque(argb);
  if (texture && !file.empty()) WriteRaster(diskFolder_, file, argb, opaque);
  SDL_FreeSurface(argb);
  if (!texture) return false;
  SetTexture(entry, texture, width, height, opaque);
  return true;
}

// Works without a renderer or a SpriteCache, but shares the file names and format of the disk
// cache, so rasters made by either serve both. The caller owns the surface; null means it couldn't
// be drawn.
SDL_Surface* RasteriseSvg(const std::string& svg, int width, int height, const std::string& diskFolder) {
  const std::string file = diskFolder.empty() ? std::string() : RasterFile(diskFolder, Fnv1a(svg), width, height);
  SDL_Surface* surface = nullptr;
  auto copy = [&](int y, int rows, const char* pixels, bool) {
    if (y == 0) surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    for (int row = 0; row < rows; ++row)
      std::memcpy(static_cast<char*>(surface->pixels) + static_cast<std::ptrdiff_t>(y + row) * surface->pitch,
                  pixels + static_cast<std::ptrdiff_t>(row) * width * 4, static_cast<std::size_t>(width) * 4);
    return true;
  };
  if (!file.empty() && ReadRaster(file, width, height, copy)) return surface;
  // Discards what a failed read left behind; SDL accepts null here.
  SDL_FreeSurface(surface);
  surface = DrawSvg(svg, width, height);
  if (surface && !file.empty()) WriteRaster(diskFolder, file, surface, Opaque(surface));
  return surface;
}

// An SVG is preferred to a PNG of the same name. For an SVG only the text, hash and aspect are
// kept here, and Get rasterises it once it knows the size; a PNG becomes a texture right away at
// its own size.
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
    entry.hash = Fnv1a(entry.svg);
    entry.sprite.aspect = own->width / own->height;
    return true;
  }
  SDL_Surface* surface = IMG_Load((base + ".png").c_str());
  if (!surface) return false;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  entry.sprite.aspect = surface->h > 0 ? static_cast<float>(surface->w) / surface->h : 1;
  const int w = surface->w, h = surface->h;
  // Opaque when it has no alpha channel and no transparent colour.
  const bool opaque = surface->format->Amask == 0 && !surface->format->palette && SDL_HasColorKey(surface) == SDL_FALSE;
  SDL_FreeSurface(surface);
  if (!texture) return false;
  SetTexture(entry, texture, w, h, opaque);
  return true;
}

// The sizes are in pixels. The texture may be null when the art failed or is still being drawn
// aside, and it belongs to the cache, which may later replace or drop it, so ask again for each
// frame.
SpriteCache::Sprite SpriteCache::Get(const std::string& name, float pixelWidth, float pixelHeight) {
  auto [it, fresh] = entries_.try_emplace(name);
  Entry& entry = it->second;
  entry.lastUsed = frame_;
  // Loading is tried once per name: a failed entry stays in the map, so the file isn't read and
  // the warning isn't logged on every frame.
  if (fresh && !Load(name, entry)) {
    entry.failed = true;
    engine::Debug::LogWarning("Art " + name + " could not be loaded from " + artFolder_);
  }
  if (entry.failed || !entry.vector) return entry.sprite;

  // The raster covers the drawn size along both axes, in the art's own shape.
  float need = std::max(pixelWidth, pixelHeight * entry.sprite.aspect);
  // For art of aspect 0.5 drawn at 100x300, need is max(100, 150) = 150, so the raster is 192 wide
  // and 384 high.
  int width = Bucket(need);
  int height = std::max(1, static_cast<int>(std::lround(width / entry.sprite.aspect)));
  if (height > kMaxRaster) {
    // Tall art hits the limit by its height: at aspect 0.5 a width of 1536 would need 3072 rows,
    // so it becomes 1024x2048.
    height = kMaxRaster;
    width = std::max(1, static_cast<int>(std::lround(height * entry.sprite.aspect)));
  }
  width = OffPowerOfTwo(width);
  height = OffPowerOfTwo(height);
  // A larger raster also serves smaller sizes, so art that shrinks on screen isn't drawn again.
  if (entry.sprite.texture && entry.sprite.width >= width) return entry.sprite;
  if (entry.asideWidth >= width) return entry.sprite;  // on its way
  if (!Rasterise(name, entry, width, height) && !entry.sprite.texture) {
    entry.failed = true;
    engine::Debug::LogWarning("Art " + name + ".svg could not be rasterised: " + SDL_GetError());
  }
  return entry.sprite;
}

void SpriteCache::EndFrame() {
  ++frame_;
  artArrived_ = false;
  if (painter_)
    for (Painted& painted : painter_->TakeDone()) {
      UsePainted(painted);
      artArrived_ = true;
    }
  const std::size_t before = textureBytes_;
  DropIdle();
  // The graphics driver keeps textures in the heap: when a scene's art has gone, the freed
  // memory goes back to the system instead of waiting there for the next scene.
  if (before - textureBytes_ >= kGiveBackBytes) GiveBackFreedHeap();
}

void SpriteCache::DropIdle() {
  // Only vector art goes: it is drawn again from its source when it is next needed.
  std::vector<Entry*> kept;
  for (auto& [name, entry] : entries_) {
    if (!entry.vector || !entry.sprite.texture) continue;
    if (frame_ - entry.lastUsed > idleFrames)
      DropTexture(entry);
    else
      kept.push_back(&entry);
  }
  if (textureBytes_ <= budgetBytes) return;
  // Still over budget after the idle art has gone: the least recently used goes first.
  std::sort(kept.begin(), kept.end(), [](const Entry* a, const Entry* b) { return a->lastUsed < b->lastUsed; });
  for (Entry* entry : kept) {
    // EndFrame has already advanced frame_, so art drawn in the frame just ended has lastUsed ==
    // frame_ - 1. The list is sorted, so whatever follows was used in that frame too and the loop
    // can stop.
    if (textureBytes_ <= budgetBytes || entry->lastUsed >= frame_ - 1) break;  // never what this frame drew
    DropTexture(*entry);
  }
}

}  // namespace app
