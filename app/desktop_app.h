#pragma once
// DesktopApp: the game in a window. It owns SDL, the window and its renderer, the audio backend
// and the overlays; each frame it turns SDL's events into taps, keys and typing, steps the
// engine, and draws the UI tree letterboxed. In screenshot mode it renders offscreen, runs the
// script and writes PNGs instead.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ad_overlay.h"
#include "app/letterbox.h"
#include "app/options.h"
#include "app/overlays.h"
#include "app/script.h"
#include "app/ui_layout.h"
#include "sdk/engine/input.h"
#include "sdk/engine/object.h"
#include "sdk/engine/scene.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace app {

class MixerAudio;
class Renderer;

class DesktopApp {
 public:
  // The build list is made once the settings (the assets folder among them) are in place.
  using BuildListFactory = std::function<std::vector<engine::SceneEntry>()>;
  DesktopApp(Options options, BuildListFactory buildList);
  ~DesktopApp();
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  // Plays until the window closes or the game quits; the process's exit code.
  int Run();
  // Ends the process the cheap way: requests under way are given up to a second, the scenes end
  // (their last saves run) and the saves are closed, but the sound device, the renderer and SDL
  // are left for the system to take back.
  [[noreturn]] void EndProcess(int exitCode);

 private:
  bool Start();
  void ApplySettings();
  void SetIcon();
  bool Boot();
  int RunWindow();
  int RunScreenshots();
  bool RunCommand(const ScriptCommand& command);
  // Runs frames until no web request awaits its answer (the script's "settle").
  void Settle();
  bool AwaitFile(const std::string& path);  // false when it did not appear in time

  void Step(double dt);
  double FrameSeconds() const;
  void Draw();
  bool SaveScreenshot(const std::string& file);

  void HandleEvent(const SDL_Event& event);
  void PointerDown(engine::Vector2 windowPoint);
  void PointerUp(engine::Vector2 windowPoint);
  void TapCanvas(engine::Vector2 canvasPoint);
  void KeyDown(engine::KeyCode key, bool repeat, bool paste);
  void KeyUp(engine::KeyCode key);
  void TypedText(const std::string& utf8);
  void UpdateScreenSize();
  engine::Vector2 WindowToCanvas(engine::Vector2 windowPoint) const;

  Options options_;
  BuildListFactory buildList_;
  bool screenshotMode_;
  bool sdlStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  SDL_Texture* offscreen_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  MixerAudio* audio_ = nullptr;  // owned by the engine once installed
  std::unique_ptr<OverlayModel> overlayModel_;
  std::unique_ptr<Overlays> overlays_;
  AdOverlay adOverlay_;  // the ad network's video, over everything but the toasts
  Letterbox box_;
  engine::Ref<engine::Selectable> pressed_;
  bool pointerDown_ = false;
  bool running_ = true;
};

}  // namespace app
