#include "app/desktop_app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <thread>

#include "app/asset_path.h"
#include "app/build_list.h"
#include "app/clipboard.h"
#include "app/keyboard.h"
#include "app/mixer_audio.h"
#include "app/renderer.h"
#include "app/sdl_keys.h"
#include "app/sprite_cache.h"
#include "game/service/server.h"
#include "sdk/engine/application.h"
#include "sdk/engine/asset_files.h"
#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/core/rect_transform.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/runtime.h"
#include "sdk/engine/threads.h"
#include "sdk/engine/visible_state.h"
#include "sdk/engine/web.h"
#include "sdk/l10n/localization_manager.h"

namespace app {

namespace {

constexpr int kDefaultFrameRate = 30;
constexpr double kLongestFrame = 0.1;  // a stall does not leap game time further than this

// Appends SDL's last error, so call it before another SDL call can replace that text.
void Fail(const std::string& what) { std::fprintf(stderr, "lumvero: %s: %s\n", what.c_str(), SDL_GetError()); }

// The build index a --scene value names: a number, or a scene's name.
int SceneIndex(const std::string& scene) {
  if (scene.empty()) return 0;
  // A value made of digits alone is taken as an index, so a scene with such a name cannot be
  // picked by name. The range is left for Boot to check.
  if (std::all_of(scene.begin(), scene.end(), [](unsigned char c) { return std::isdigit(c); }))
    return std::atoi(scene.c_str());
  for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i)
    if (engine::SceneManager::NameOfBuildIndex(i) == scene) return i;
  return -1;
}

// Whether the video driver can sleep until an event comes. Those without a window system
// (offscreen, dummy) cannot: SDL would poll them every millisecond, so the loop sleeps instead.
bool DriverWaitsForEvents() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver ? driver : "";
  return name == "x11" || name == "wayland" || name == "windows" || name == "cocoa";
}

}  // namespace

DesktopApp::DesktopApp(Options options, BuildListFactory buildList)
    : options_(std::move(options)), buildList_(std::move(buildList)), screenshotMode_(!options_.screenshot.empty()) {}

// Also has to work after a Start that failed halfway, hence the tests before each SDL object is
// released.
DesktopApp::~DesktopApp() {
  // The scenes go first, so their sources leave the audio backend while it is there.
  engine::Engine::Reset();
  engine::SetAudioBackend(nullptr);
  // audio_ points into the backend that the engine owned and has just let go.
  audio_ = nullptr;
  overlays_.reset();
  // From here on each thing goes before what it was made with: the Renderer and the offscreen
  // texture before the SDL renderer, and that before the window.
  renderer_.reset();
  if (offscreen_) SDL_DestroyTexture(offscreen_);
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) {
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
  }
}

void DesktopApp::EndProcess(int exitCode) {
  // Requests on their way (a code just confirmed, a level report) get a moment to arrive.
  // Those that fail without a transfer (no network) are told at once: no wait for them.
  for (int i = 0; i < 100 && engine::WebRequest::activeCount() > 0; ++i) {
    engine::Engine::Get().RunFrameStartHooks();
    if (engine::WebRequest::activeCount() == 0) break;
    SDL_Delay(10);
  }
  engine::Engine::Reset();
  engine::Runtime::Shutdown();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(exitCode);
}

void DesktopApp::SetIcon() {
  const auto svg = engine::ReadAssetFile(engine::Application::assetsFolder() + "/art/icon.svg");
  if (!svg) return;
  // Rasterised once and kept with the sprites' rasters.
  if (SDL_Surface* icon = RasteriseSvg(*svg, 128, 128, DefaultSpriteCacheFolder())) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
}

// An option left empty keeps the default that is already in force.
void DesktopApp::ApplySettings() {
  if (!options_.server.empty()) lumvero::Server::SetServiceHost(options_.server);
  if (!options_.caFile.empty()) engine::WebRequest::settings().caFile = options_.caFile;
  if (!options_.bundles.empty()) SetBundleHost(options_.bundles);
  // Set once, before the store is claimed: setting it again would let the claim go.
  if (!options_.dataFolder.empty() && engine::Application::dataFolder() != options_.dataFolder)
    engine::Application::SetDataFolder(options_.dataFolder);
  // Comes before the language, which is looked up in the term table kept in the assets folder.
  engine::Application::SetAssetsFolder(ResolveAssetsFolder(options_.assetsFolder));
  engine::Debug::Log("Assets from " + engine::Application::assetsFolder());
  if (options_.offline) engine::Application::SetReachabilityOverride(false);
  if (!options_.language.empty() && !l10n::LocalizationManager::SetCurrentLanguage(options_.language))
    engine::Debug::LogWarning("Language " + options_.language + " is not in the term table; playing in " +
                              l10n::LocalizationManager::CurrentLanguage());
}

bool DesktopApp::Start() {
  if (screenshotMode_) {
    // Offscreen unless the caller chose a driver (CI may run it under Xvfb).
    if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (!std::getenv("SDL_AUDIODRIVER")) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Fail("SDL could not start");
    return false;
  }
  sdlStarted_ = true;
  InstallSdlClipboard();
  if (TTF_Init() != 0) {
    Fail("SDL_ttf could not start");
    return false;
  }
  IMG_Init(IMG_INIT_PNG);

  int width = options_.windowWidth, height = options_.windowHeight;
  if (width == 0 || height == 0) {
    if (screenshotMode_) {
      width = static_cast<int>(engine::kCanvasWidth);
      height = static_cast<int>(engine::kCanvasHeight);
    } else {
      SDL_Rect usable{0, 0, 1280, 800};
      SDL_GetDisplayUsableBounds(0, &usable);
      height = std::max(480, usable.h * 9 / 10);
      width = height * 9 / 16;
      if (width > usable.w * 9 / 10) {
        width = std::max(270, usable.w * 9 / 10);
        height = width * 16 / 9;
      }
    }
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | (screenshotMode_ ? SDL_WINDOW_HIDDEN : 0);
  if (screenDensity_) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen && !screenshotMode_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Lumvero", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) {
    Fail("the window could not be made");
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 180, 320);
  if (screenshotMode_) {
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  } else {
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!sdl_) {
    Fail("no renderer");
    return false;
  }
  if (screenshotMode_) {
    offscreen_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!offscreen_) {
      Fail("no offscreen target");
      return false;
    }
  }

  ApplySettings();
  renderer_ = std::make_unique<Renderer>(sdl_, engine::Application::assetsFolder());
  // A window keeps its frames coming while new art is drawn; screenshots wait for all of it.
  if (!screenshotMode_ && engine::ThreadsAvailable()) renderer_->DrawArtAside(Renderer::kArtThreads);
  if (!screenshotMode_ && windowIcon_) SetIcon();
  if (auto audio = MixerAudio::Open(engine::Application::assetsFolder())) {
    audio->SetMasterVolume(options_.volume);
    audio->SetMuted(options_.mute);
    audio_ = audio.get();
    engine::SetAudioBackend(std::move(audio));
  }
  overlayModel_ = MakeAndroidOverlayModel();
  overlays_ = std::make_unique<Overlays>(*overlayModel_);
  UpdateScreenSize();
  SDL_StartTextInput();
  return true;
}

bool DesktopApp::Boot() {
  // The list is made only now, after Start has applied the settings, because the game's list reads
  // its content from the assets folder set there.
  engine::SceneManager::SetBuildList(buildList_());
  int index = SceneIndex(options_.scene);
  // Catches the -1 for an unknown name as well as a number beyond the list.
  if (index < 0 || index >= engine::SceneManager::sceneCountInBuildSettings()) {
    std::fprintf(stderr, "lumvero: no scene %s in the build list\n", options_.scene.c_str());
    return false;
  }
  engine::Engine::Get().Boot(index);
  return engine::Engine::Get().booted();
}

int DesktopApp::Run() {
  if (!Open()) return 1;
  return screenshotMode_ ? RunScreenshots() : RunWindow();
}

bool DesktopApp::Open() {
  // The data folder's store is one game's own: a second game on it stops here, before any window.
  if (!options_.dataFolder.empty()) engine::Application::SetDataFolder(options_.dataFolder);
  if (std::string why; !engine::PlayerPrefs::Claim(&why)) {
    std::fprintf(stderr, "lumvero: %s\n", why.c_str());
    return false;
  }
  return Start() && Boot();
}

double DesktopApp::FrameSeconds() const {
  // Read at each call, so a frame rate changed during play takes effect at the next frame. A rate
  // of 30 gives steps of about 0.033 s.
  int rate = engine::Application::targetFrameRate > 0 ? engine::Application::targetFrameRate : kDefaultFrameRate;
  return 1.0 / rate;
}

void DesktopApp::Step(double dt) {
  overlays_->Sync();
  engine::Engine::Get().Step(dt);
  engine::Engine::Get().RunPendingStarts();  // a scene loaded this frame starts before it is drawn
  if (audio_) audio_->Update();
  // Synced a second time so that the coming Draw works with the overlays as this step left them.
  overlays_->Sync();
}

void DesktopApp::UpdateScreenSize() {
  int w = 0, h = 0;
  if (offscreen_)
    SDL_QueryTexture(offscreen_, nullptr, nullptr, &w, &h);
  else
    SDL_GetRendererOutputSize(sdl_, &w, &h);
  box_ = Letterbox::Fit(w, h);
  engine::Camera::SetScreenSize(w, h);
}

engine::Vector2 DesktopApp::WindowToCanvas(engine::Vector2 p) const {
  // Events come in window coordinates; drawing is in output pixels (they differ on dense screens).
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  // In a window 400 wide with 800 pixels of output, x 100 becomes 200. Offscreen points are not
  // scaled, and the size test avoids dividing by zero.
  if (!offscreen_ && ww > 0 && wh > 0) p = {p.x * box_.windowWidth / ww, p.y * box_.windowHeight / wh};
  return box_.WindowToCanvas(p);
}

bool DesktopApp::CaretPhase() const { return screenshotMode_ || (SDL_GetTicks() / 500) % 2 == 0; }

void DesktopApp::Draw() {
  UpdateScreenSize();
  renderer_->BeginFrame(box_);
  bool caret = CaretPhase();
  renderer_->caretVisible = caret;
  auto items = LayoutLoadedScenes();
  engine::Selectable* pressed = pressed_.get();
  renderer_->DrawItems(items, pressed ? &pressed->gameObject() : nullptr);
  adOverlay_.Draw(*renderer_);
  overlays_->Draw(*renderer_, engine::Time::time, caret);
  renderer_->EndFrame();
}

std::uint64_t DesktopApp::ScreenDigest() const {
  std::uint64_t digest = engine::VisibleStateDigest();
  auto mix = [&digest](std::uint64_t v) { digest ^= v + 0x9e3779b97f4a7c15ull + (digest << 6) + (digest >> 2); };
  mix(static_cast<std::uint64_t>(box_.windowWidth));
  mix(static_cast<std::uint64_t>(box_.windowHeight));
  mix(reinterpret_cast<std::uintptr_t>(pressed_.get()));
  mix(overlays_->showing());
  mix(adOverlay_.active());
  // The caret blinks only where one is shown.
  if (overlays_->modal() || FocusedInputField()) mix(CaretPhase() ? 2 : 3);
  return digest;
}

bool DesktopApp::ScreenChanged() const {
  // What moves by itself is drawn every frame: toasts and dialogs, the ad's video, art on its way.
  if (redraw_ || !shown_ || overlays_->showing() || adOverlay_.active() || renderer_->artOnItsWay() ||
      renderer_->lookChanged())
    return true;
  return ScreenDigest() != *shown_;
}

void DesktopApp::Present() {
  Draw();
  SDL_RenderPresent(sdl_);
  ++framesPresented_;
  redraw_ = false;
  shown_ = ScreenDigest();  // after drawing: laying out grids places their children
}

bool DesktopApp::SaveScreenshot(const std::string& file) {
  SDL_SetRenderTarget(sdl_, offscreen_);
  Draw();
  // Read after Draw, which refreshes box_ from the offscreen texture.
  int w = box_.windowWidth, h = box_.windowHeight;
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  // Reads from the current render target, so offscreen_ must still be set here.
  bool ok = shot && SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
  if (ok) {
    // The canvas is opaque: keep no stray alpha from blending into a transparent target.
    SDL_SetSurfaceBlendMode(shot, SDL_BLENDMODE_NONE);
    // The pitch is in bytes and a row may be padded, so pitch / 4, not the width, leads from one
    // row to the next.
    auto* pixels = static_cast<Uint32*>(shot->pixels);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels[y * (shot->pitch / 4) + x] |= 0xFF000000u;
    ok = IMG_SavePNG(shot, file.c_str()) == 0;
  }
  // Reported before the cleanup, while SDL's error still belongs to the failed call.
  if (!ok) Fail("the screenshot " + file + " could not be written");
  if (shot) SDL_FreeSurface(shot);
  SDL_SetRenderTarget(sdl_, nullptr);
  return ok;
}

// ---- input ----

void DesktopApp::PointerDown(engine::Vector2 windowPoint) {
  // Set even when an overlay is up, because PointerUp ignores a release without a press and the
  // overlays get their taps from that release.
  pointerDown_ = true;
  if (overlays_->modal() || adOverlay_.active()) return;
  auto items = LayoutLoadedScenes();
  Hit hit = HitTest(items, WindowToCanvas(windowPoint));
  // A target that is not interactable is stored as null, so the release over it does not match and
  // clicks nothing.
  pressed_ = hit.target && hit.target->IsInteractable() ? engine::Ref<engine::Selectable>(hit.target) : nullptr;
}

void DesktopApp::PointerUp(engine::Vector2 windowPoint) {
  if (!pointerDown_) return;
  pointerDown_ = false;
  engine::Vector2 canvas = WindowToCanvas(windowPoint);
  engine::Selectable* pressed = pressed_.get();
  // Cleared before the overlays get their turn, so that a button does not stay drawn as pressed
  // when one of them takes the release.
  pressed_ = nullptr;
  if (overlays_->modal()) {
    overlays_->Tap(canvas);
    return;
  }
  if (adOverlay_.Tap(canvas)) return;
  Hit hit = HitTest(LayoutLoadedScenes(), canvas);
  // A press that slides off its button and is let go elsewhere clicks nothing.
  Tap(hit.target == pressed ? hit.target : nullptr);
}

// The script's tap: it takes canvas units and has no separate press and release, so pressed_ is
// not involved.
void DesktopApp::TapCanvas(engine::Vector2 canvas) {
  if (overlays_->Tap(canvas) || adOverlay_.Tap(canvas)) return;
  Tap(HitTest(LayoutLoadedScenes(), canvas).target);
}

void DesktopApp::KeyDown(engine::KeyCode key, bool repeat, bool paste) {
  // A modal overlay takes the key whether or not it has a use for it; for a paste it gets the
  // clipboard's text in place of the key.
  if (overlays_->modal()) {
    if (paste) {
      if (char* clip = SDL_GetClipboardText()) {
        overlays_->TypeText(clip);
        // The text from SDL_GetClipboardText belongs to the caller and must be given back to SDL.
        SDL_free(clip);
      }
      return;
    }
    overlays_->Key(key);
    return;
  }
  if (adOverlay_.Key(key)) return;
  engine::InputField* field = FocusedInputField();
  if (paste && field) {
    if (char* clip = SDL_GetClipboardText()) {
      field->TypeText(clip);
      SDL_free(clip);
    }
  }
  // Auto-repeats are not reported as new presses, yet they still reach the switch, so holding
  // Backspace goes on deleting.
  if (!repeat) engine::Input::PressKey(key);
  switch (key) {
    case engine::KeyCode::Backspace:
      if (field)
        field->Backspace();
      else
        TakeBackLastLetter();
      break;
    case engine::KeyCode::Return:
    case engine::KeyCode::Escape:
      if (field && !repeat) field->DeactivateInputField();
      break;
    default: break;
  }
}

// Passed on whichever layer is open, so a key held down while an overlay appears does not stay
// pressed in the engine.
void DesktopApp::KeyUp(engine::KeyCode key) { engine::Input::ReleaseKey(key); }

void DesktopApp::TypedText(const std::string& utf8) {
  // While an ad is showing, typed text is dropped.
  if (overlays_->TypeText(utf8) || adOverlay_.active()) return;
  engine::Input::TypeText(utf8);
  // Without a focused field the letters play the on-screen keypad instead.
  if (engine::InputField* field = FocusedInputField())
    field->TypeText(utf8);
  else
    PressKeypadLetters(utf8);
}

void DesktopApp::HandleEvent(const SDL_Event& e) {
  // Every event but a pointer's move may change what is shown (a press, a key, the window).
  if (e.type != SDL_MOUSEMOTION && e.type != SDL_FINGERMOTION) redraw_ = true;
  switch (e.type) {
    case SDL_QUIT:
      running_ = false;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) engine::Application::SetPaused(true);
      if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) &&
          engine::Application::isPaused())
        engine::Application::SetPaused(false);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        PointerDown({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        PointerUp({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: {
      // One finger taps: a second one on the screen meanwhile is ignored.
      if (e.type == SDL_FINGERDOWN) {
        if (finger_) break;
        finger_ = e.tfinger.fingerId;
      } else {
        if (finger_ != e.tfinger.fingerId) break;
        finger_.reset();
      }
      int w = 0, h = 0;
      SDL_GetWindowSize(window_, &w, &h);
      engine::Vector2 p{e.tfinger.x * w, e.tfinger.y * h};
      if (e.type == SDL_FINGERDOWN)
        PointerDown(p);
      else
        PointerUp(p);
      break;
    }
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_F11) {
        if (!e.key.repeat) {
          bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
          SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
      } else {
        bool paste = e.key.keysym.sym == SDLK_v && (e.key.keysym.mod & KMOD_CTRL);
        KeyDown(KeyCodeOf(e.key.keysym.sym), e.key.repeat != 0, paste);
      }
      break;
    case SDL_KEYUP:
      KeyUp(KeyCodeOf(e.key.keysym.sym));
      break;
    case SDL_TEXTINPUT:
      if (!(SDL_GetModState() & KMOD_CTRL)) TypedText(e.text.text);
      break;
    default: break;
  }
}

bool DesktopApp::CanvasCentreOf(engine::GameObject& target, engine::Vector2* centre) {
  *centre = target.transform().CanvasRect().center();
  for (const DrawItem& item : LayoutLoadedScenes())
    if (item.object == &target) {
      *centre = item.toCanvas.Apply(item.size * 0.5f);
      break;
    }
  return true;
}

bool DesktopApp::WindowPointOf(const std::string& objectName, engine::Vector2* point) const {
  engine::GameObject* target = engine::FindGameObject(objectName);
  return target && WindowPointOf(*target, point);
}

bool DesktopApp::WindowPointOf(engine::GameObject& target, engine::Vector2* point) const {
  engine::Vector2 centre;
  if (!CanvasCentreOf(target, &centre)) return false;
  engine::Vector2 p = box_.CanvasToWindow(centre);
  // The box is in output pixels; windows speak in their own units (fewer on dense screens).
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  if (!offscreen_ && box_.windowWidth > 0 && box_.windowHeight > 0)
    p = {p.x * ww / box_.windowWidth, p.y * wh / box_.windowHeight};
  *point = p;
  return true;
}

bool DesktopApp::WouldTap(engine::GameObject& target) const {
  if (overlays_->modal() || adOverlay_.active()) return false;
  const auto items = LayoutLoadedScenes();
  for (const DrawItem& item : items)
    if (item.object == &target) {
      const Hit hit = HitTest(items, item.toCanvas.Apply(item.size * 0.5f));
      return hit.target && &hit.target->gameObject() == &target && hit.target->IsInteractable();
    }
  return false;
}

// ---- loops ----

bool DesktopApp::Frame(double dt) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  if (!running_) return false;
  Step(dt);
  ++framesStepped_;
  if (ScreenChanged()) Present();
  return running_ && !engine::Application::quitRequested();
}

int DesktopApp::RunWindow() {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  double dt = FrameSeconds();
  // Start-up benchmarks time a launch up to the first frame shown.
  const bool exitAfterFirstFrame = std::getenv("LUMVERO_EXIT_AFTER_FIRST_FRAME") != nullptr;
  while (running_ && !engine::Application::quitRequested()) {
    Uint64 frameStart = SDL_GetPerformanceCounter();
    if (!Frame(dt) || exitAfterFirstFrame) break;
    WaitUntil(frameStart + static_cast<Uint64>(FrameSeconds() * frequency));
    Uint64 now = SDL_GetPerformanceCounter();
    dt = std::min((now - last) / frequency, kLongestFrame);
    last = now;
  }
  return 0;
}

void DesktopApp::WaitUntil(std::uint64_t deadline) {
  // Sleeps until the next frame is due, taking events as they come.
  const bool canWait = DriverWaitsForEvents();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  while (running_) {
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now >= deadline) return;
    const int ms = static_cast<int>(static_cast<double>(deadline - now) * 1000 / frequency);
    if (ms <= 0) return;
    if (!canWait) {
      SDL_Delay(static_cast<Uint32>(ms));
      return;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, ms)) HandleEvent(event);
  }
}

bool DesktopApp::RunCommand(const ScriptCommand& c) {
  using Kind = ScriptCommand::Kind;
  switch (c.kind) {
    case Kind::Tap:
      TapCanvas(c.point);
      break;
    case Kind::TapObject: {
      engine::GameObject* target = engine::FindGameObject(c.text);
      engine::Vector2 centre;
      if (!target || !CanvasCentreOf(*target, &centre)) {
        std::fprintf(stderr, "lumvero: script: no active object named %s\n", c.text.c_str());
        return false;
      }
      TapCanvas(centre);
      break;
    }
    case Kind::Key:
      KeyDown(c.key, false, false);
      KeyUp(c.key);
      break;
    case Kind::Type:
      TypedText(c.text);
      break;
    case Kind::Wait:
      for (int i = 0; i < c.frames && !engine::Application::quitRequested(); ++i) Step(FrameSeconds());
      return true;
    case Kind::Settle: Settle(); return true;
    case Kind::AwaitFile: return AwaitFile(c.text);
    case Kind::Shot:
      return SaveScreenshot(c.text);
  }
  Step(FrameSeconds());
  return true;
}

// Running out of time is reported but does not fail the script, which goes on with its next
// command.
void DesktopApp::Settle() {
  // Quiet for some frames in a row: a queue of requests sends its next one a frame after an answer.
  constexpr int kQuietFrames = 10;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int quiet = 0; quiet < kQuietFrames && !engine::Application::quitRequested();) {
    if (std::chrono::steady_clock::now() > end) {
      std::fprintf(stderr, "lumvero: script: web requests still wait for answers after 10 s\n");
      return;
    }
    // A request still active starts the count over, so the ten frames must be quiet without a
    // break.
    quiet = engine::WebRequest::activeCount() == 0 ? quiet + 1 : 0;
    Step(FrameSeconds());
    // Steps are not paced to real time here, so a short sleep gives the requests time to move on.
    if (quiet == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool DesktopApp::AwaitFile(const std::string& path) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::error_code ec;
  while (!std::filesystem::exists(path, ec) && !engine::Application::quitRequested()) {
    if (std::chrono::steady_clock::now() > end) {
      std::fprintf(stderr, "lumvero: script: %s did not appear within 20 s\n", path.c_str());
      return false;
    }
    Step(FrameSeconds());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Exits with 2 for a script that does not parse and 1 for a failed command or screenshot. A failed
// command returns before the final screenshot is taken.
int DesktopApp::RunScreenshots() {
  ScriptParse script = ParseScript(options_.script);
  if (!script.ok()) {
    std::fprintf(stderr, "lumvero: %s\n", script.error.c_str());
    return 2;
  }
  // These frames run before the script, so its first command meets a scene that has already been
  // stepped.
  for (int i = 0; i < options_.frames && !engine::Application::quitRequested(); ++i) Step(FrameSeconds());
  for (const ScriptCommand& command : script.commands)
    if (!RunCommand(command)) return 1;
  return SaveScreenshot(options_.screenshot) ? 0 : 1;
}

}  // namespace app
