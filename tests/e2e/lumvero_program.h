#pragma once
// Helpers of the end-to-end tests: running a lumvero program as a player starts it (offscreen,
// with a data folder of the test's own), reading the pictures it writes, and finding where the
// game's scenes put their objects by running the same scenes in the test process.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/build_list.h"
#include "app/letterbox.h"
#include "app/ui_layout.h"
#include "sdk/engine/application.h"
#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/core/rect_transform.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/runtime.h"
#include "tests/support/temp_folder.h"

namespace e2e {

namespace fs = std::filesystem;

using TempFolder = testing_support::TempFolder;

// The folder where the e2e tests keep their pictures for a look (e2e-shots/ in the build).
inline fs::path ShotsFolder() {
  fs::path folder = fs::path(LUMVERO_BUILD_DIR) / "e2e-shots";
  fs::create_directories(folder);
  return folder;
}

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct ProgramRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr
  bool Says(const std::string& text) const { return output.find(text) != std::string::npos; }
};

// Runs a program with these arguments; `environment` holds "NAME=value" settings and "-NAME" for
// variables to remove.
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& environment = {}) {
  std::string command = "env";
  for (const std::string& e : environment)
    command += e.front() == '-' ? " -u " + Quote(e.substr(1)) : " " + Quote(e);
  command += " " + Quote(program);
  for (const std::string& a : args) command += " " + Quote(a);
  command += " 2>&1";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The game, offscreen with no sound device, saving into `dataFolder`, playing the assets this
// test process reads (so that both see the same cards and art); `environment` as RunProgram's.
inline ProgramRun RunLumvero(const std::string& program, const fs::path& dataFolder, std::vector<std::string> args,
                             std::vector<std::string> environment = {}) {
  args.insert(args.begin(), {"--data", dataFolder.string(), "--assets", engine::Application::assetsFolder()});
  environment.insert(environment.begin(), {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
  return RunProgram(program, args, environment);
}

// A rectangle of picture pixels, y down.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  PixelRect Inset(float fraction) const {
    int dx = static_cast<int>(width * fraction), dy = static_cast<int>(height * fraction);
    return {x + dx, y + dy, width - 2 * dx, height - 2 * dy};
  }
  PixelRect Grown(int by) const { return {x - by, y - by, width + 2 * by, height + 2 * by}; }
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// Where a canvas rectangle (y up) lands in a picture of this size, letterboxed as the game draws.
inline PixelRect CanvasToPicture(const engine::Rect& canvas, int width, int height) {
  app::Letterbox box = app::Letterbox::Fit(width, height);
  engine::Vector2 upperLeft = box.CanvasToWindow({canvas.x, canvas.yMax()});
  engine::Vector2 lowerRight = box.CanvasToWindow({canvas.xMax(), canvas.y});
  int x0 = static_cast<int>(std::lround(upperLeft.x)), y0 = static_cast<int>(std::lround(upperLeft.y));
  int x1 = static_cast<int>(std::lround(lowerRight.x)), y1 = static_cast<int>(std::lround(lowerRight.y));
  return {x0, y0, x1 - x0, y1 - y0};
}

// What a region of a picture holds.
struct RegionLook {
  std::size_t pixels = 0;
  std::array<double, 3> mean{};  // red, green, blue from 0 to 255
  double inkFraction = 0;        // pixels far from the region's most common colour
  // The distance of two looks' mean colours: the sum of the channels' differences.
  double MeanDistance(const RegionLook& other) const {
    return std::fabs(mean[0] - other.mean[0]) + std::fabs(mean[1] - other.mean[1]) +
           std::fabs(mean[2] - other.mean[2]);
  }
};

// A PNG read back as opaque 0xRRGGBB pixels.
class Picture {
 public:
  static Picture Load(const fs::path& png) {
    Picture picture;
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    if (!loaded) return picture;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) return picture;
    picture.width = s->w;
    picture.height = s->h;
    picture.pixels_.resize(static_cast<std::size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        picture.pixels_[static_cast<std::size_t>(y) * s->w + x] =
            static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFFu;
    SDL_FreeSurface(s);
    return picture;
  }

  int width = 0, height = 0;
  bool empty() const { return pixels_.empty(); }
  Uint32 At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width + x]; }

  // The share of the whole picture taken by its most common colour.
  double LargestColourShare() const {
    std::map<Uint32, std::size_t> counts;
    for (Uint32 p : pixels_) ++counts[p];
    std::size_t largest = 0;
    for (const auto& [colour, n] : counts) largest = std::max(largest, n);
    return pixels_.empty() ? 1.0 : static_cast<double>(largest) / pixels_.size();
  }
  std::size_t DistinctColours() const {
    std::map<Uint32, std::size_t> counts;
    for (Uint32 p : pixels_) ++counts[p];
    return counts.size();
  }

  // The pixels of `area` on the picture, less those of `hole`.
  RegionLook Look(const PixelRect& area, const std::optional<PixelRect>& hole = std::nullopt) const {
    RegionLook look;
    std::map<Uint32, std::size_t> counts;
    std::vector<Uint32> taken;
    for (int y = std::max(0, area.y); y < std::min(height, area.y + area.height); ++y)
      for (int x = std::max(0, area.x); x < std::min(width, area.x + area.width); ++x) {
        if (hole && hole->Contains(x, y)) continue;
        Uint32 p = At(x, y);
        taken.push_back(p);
        ++counts[p];
      }
    look.pixels = taken.size();
    if (taken.empty()) return look;
    Uint32 common = 0;
    std::size_t most = 0;
    for (const auto& [colour, n] : counts)
      if (n > most) {
        most = n;
        common = colour;
      }
    std::size_t ink = 0;
    for (Uint32 p : taken) {
      for (int c = 0; c < 3; ++c) look.mean[c] += Channel(p, c);
      if (Distance(p, common) >= kInkDistance) ++ink;
    }
    for (double& m : look.mean) m /= static_cast<double>(taken.size());
    look.inkFraction = static_cast<double>(ink) / taken.size();
    return look;
  }

  static constexpr int kInkDistance = 96;  // of 765: clearly another colour, not a shade

 private:
  static int Channel(Uint32 p, int c) { return static_cast<int>((p >> (16 - 8 * c)) & 0xFF); }
  static int Distance(Uint32 p, Uint32 q) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d += std::abs(Channel(p, c) - Channel(q, c));
    return d;
  }

  std::vector<Uint32> pixels_;
};

// The game's build list run in this process the way the program runs it (the same assets, a fresh
// data folder, frames of 1/30 s, offline), to learn where objects land on the canvas.
class SceneProbe {
 public:
  explicit SceneProbe(const fs::path& dataFolder) {
    engine::Debug::SetEcho(false);
    engine::Runtime::Reset();
    engine::Application::SetDataFolder(dataFolder.string());
    engine::Application::SetReachabilityOverride(false);
  }
  ~SceneProbe() { engine::Runtime::Reset(); }
  SceneProbe(const SceneProbe&) = delete;
  SceneProbe& operator=(const SceneProbe&) = delete;

  // Boots the named scene of the game's build list and runs `frames` frames, as --scene and
  // --frames do.
  bool Boot(const std::string& scene, int frames) {
    engine::SceneManager::SetBuildList(app::GameBuildList());
    int index = -1;
    for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i)
      if (engine::SceneManager::NameOfBuildIndex(i) == scene) index = i;
    if (index < 0) return false;
    engine::Engine::Get().Boot(index);
    for (int i = 0; i < frames; ++i) engine::Engine::Get().Step(1.0 / 30);
    return engine::Engine::Get().booted();
  }

  // The canvas box around everything the named object and its descendants draw, when they show
  // (drawn, not faded out). A name with '/' is a path of names from a root object ("#<i>" steps
  // for the i-th child); a plain name must name one shown object only.
  std::optional<engine::Rect> CanvasRectOf(const std::string& name) const {
    engine::GameObject* target = name.find('/') != std::string::npos ? Resolve(name) : nullptr;
    std::optional<engine::Rect> box;
    for (const app::DrawItem& item : app::LayoutLoadedScenes()) {
      if (!item.graphic || item.alpha < 0.5f) continue;
      engine::GameObject* owner = nullptr;
      for (engine::GameObject* g = item.object; g && !owner; g = g->parent())
        if (target ? g == target : g->name() == name) owner = g;
      if (!owner) continue;
      if (!target) target = owner;
      if (owner != target) return std::nullopt;  // two shown objects of that name
      float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      for (int i = 0; i < 4; ++i) {
        engine::Vector2 c = item.Corner(i);
        x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
      }
      if (box) {
        x0 = std::min(x0, box->x), y0 = std::min(y0, box->y);
        x1 = std::max(x1, box->xMax()), y1 = std::max(y1, box->yMax());
      }
      box = engine::Rect{x0, y0, x1 - x0, y1 - y0};
    }
    return box;
  }

  // The paths of the shown objects right below the named one, in tree order.
  std::vector<std::string> ShownChildren(const std::string& path) const {
    std::vector<std::string> out;
    engine::GameObject* parent = Resolve(path);
    if (!parent) return out;
    for (int i = 0; i < parent->childCount(); ++i) {
      engine::GameObject& child = parent->GetChild(i);
      const std::string childPath = path + "/#" + std::to_string(i);
      if (child.activeInHierarchy() && CanvasRectOf(childPath)) out.push_back(childPath);
    }
    return out;
  }

 private:
  // Path steps are names, or "#<index>" for the index-th child.
  static std::vector<std::string> Steps(const std::string& path) {
    std::vector<std::string> steps;
    std::size_t start = 0;
    while (true) {
      std::size_t slash = path.find('/', start);
      steps.push_back(path.substr(start, slash - start));
      if (slash == std::string::npos) return steps;
      start = slash + 1;
    }
  }
  static engine::GameObject* Child(engine::GameObject& parent, const std::string& step) {
    if (step.size() > 1 && step.front() == '#') {
      int index = std::atoi(step.c_str() + 1);
      return index < parent.childCount() ? &parent.GetChild(index) : nullptr;
    }
    for (int i = 0; i < parent.childCount(); ++i)
      if (parent.GetChild(i).name() == step) return &parent.GetChild(i);
    return nullptr;
  }
  static engine::GameObject* Resolve(const std::string& path) {
    std::vector<std::string> steps = Steps(path);
    engine::GameObject* at = nullptr;
    engine::WalkLoaded([&](engine::GameObject& g) {
      if (!at && !g.parent() && g.name() == steps.front()) at = &g;
    }, true);
    for (std::size_t i = 1; at && i < steps.size(); ++i) at = Child(*at, steps[i]);
    return at;
  }
};

}  // namespace e2e
