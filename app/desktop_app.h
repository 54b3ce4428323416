#pragma once
// DesktopApp: the game in a window. It owns SDL, the window and its renderer, the audio backend
// and the overlays; each frame it turns SDL's events into taps, keys and typing, steps the
// engine, and draws the UI tree letterboxed. In screenshot mode it renders offscreen, runs the
// script and writes PNGs instead.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ad_overlay.h"
#include "app/letterbox.h"
#include "app/options.h"
#include "app/overlays.h"
#include "app/script.h"
#include "app/ui_layout.h"
#include "sdk/engine/input.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/core/scene.h"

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
  // For a host that owns the loop (the browser): claims the saves, opens the window and boots
  // the first scene; false when the game cannot run.
  bool Open();
  // One turn of the window's loop: events, a step of dt seconds, drawing. False once the
  // window closed or the game quit.
  bool Frame(double dt);
  // Frames stepped, and frames drawn and presented, since Open: a frame is drawn only when what it
  // shows differs from the last one presented.
  std::int64_t framesStepped() const { return framesStepped_; }
  std::int64_t framesPresented() const { return framesPresented_; }
  // Seconds of one frame at the game's target frame rate.
  double FrameSeconds() const;
  // Where an active object's centre is drawn, in window coordinates (where a pointer taps it);
  // false when no active object has the name.
  bool WindowPointOf(const std::string& objectName, engine::Vector2* point) const;
  bool WindowPointOf(engine::GameObject& target, engine::Vector2* point) const;
  // Whether a tap at the object's drawn centre would reach it now (it is drawn, on top, and takes taps).
  bool WouldTap(engine::GameObject& target) const;
  // Draws at the screen's pixel density rather than the window's units (the browser's
  // devicePixelRatio); set before Open.
  void UseScreenDensity() { screenDensity_ = true; }
  // Sets no window icon (the browser's page has its own); set before Open.
  void LeaveWindowIcon() { windowIcon_ = false; }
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
  // Sleeps until the performance counter reaches deadline, handling the events that come meanwhile.
  void WaitUntil(std::uint64_t deadline);
  // A digest of what the window would show now, and whether it differs from what it shows.
  std::uint64_t ScreenDigest() const;
  bool ScreenChanged() const;
  void Present();           // draws and presents the frame
  bool CaretPhase() const;  // whether a blinking caret is on now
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
  // The canvas point where a tap on the object lands: its drawn centre.
  static bool CanvasCentreOf(engine::GameObject& target, engine::Vector2* centre);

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
  std::optional<long long> finger_;  // the touch that taps, while it is down
  bool running_ = true;
  bool redraw_ = false;                 // an event came that may change what is shown
  std::optional<std::uint64_t> shown_;  // the digest of the frame presented last
  std::int64_t framesStepped_ = 0, framesPresented_ = 0;
  bool screenDensity_ = false;
  bool windowIcon_ = true;
};

}  // namespace app
