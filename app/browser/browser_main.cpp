// Lumvero in the browser: the page (web/index.html) hands over the command line and has mounted
// the saves; the browser runs the frames (emscripten_set_main_loop), one per animation frame at
// the game's frame rate.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "app/browser/page.h"
#include "app/build_list.h"
#include "app/desktop_app.h"
#include "app/keyboard.h"
#include "app/options.h"
#include "sdk/engine/application.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/core/scene.h"
#include "sdk/engine/saves.h"
#include "sdk/engine/ui.h"

namespace {

constexpr double kLongestFrame = 0.1;  // a tab in the background does not leap game time

struct Loop {
  app::DesktopApp* game = nullptr;
  double lastMs = 0;
  double dt = 0;
  bool shown = false;
};
Loop g_loop;

void Stop(const char* why) {
  emscripten_cancel_main_loop();
  engine::saves::Flush();
  app::page::StartFailed(why);
}

void Turn(void*) try {
  const double now = emscripten_get_now();
  const double dt = g_loop.lastMs > 0 ? std::min((now - g_loop.lastMs) / 1000, kLongestFrame) : g_loop.dt;
  g_loop.lastMs = now;
  const bool playing = g_loop.game->Frame(dt);
  app::page::FrameTook(emscripten_get_now() - now);
  if (!playing) {
    emscripten_cancel_main_loop();
    engine::saves::Flush();
    app::page::GameClosed();
    return;
  }
  if (!g_loop.shown) {
    g_loop.shown = true;
    app::page::FirstFrameShown();
  }
} catch (const std::exception& e) {
  std::fprintf(stderr, "lumvero: %s\n", e.what());
  Stop(e.what());
}

}  // namespace

namespace {
// The active object a test names: "Name", or a path below one ("FriendCodePage/Frame/CloseButton").
engine::GameObject* Named(const std::string& path) {
  std::size_t at = path.find('/');
  engine::GameObject* object = engine::FindGameObject(path.substr(0, at));
  while (object && at != std::string::npos) {
    const std::size_t next = path.find('/', at + 1);
    object = object->FindChild(path.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
    if (object && !object->activeInHierarchy()) object = nullptr;
    at = next;
  }
  return object;
}
}  // namespace

// Hooks for the page's tests. Where a named object is drawn (see Named), or the keypad's button
// of a letter ("letter:چ"): "x,y" in CSS pixels, "" when none is active.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lumvero_locate(const char* name) {
  static std::string answer;
  answer.clear();
  if (!g_loop.game) return answer.c_str();
  const std::string wanted = name;
  static constexpr char kLetter[] = "letter:";
  engine::Vector2 p;
  bool found = false;
  if (wanted.rfind(kLetter, 0) == 0) {
    const std::u32string letter = app::DecodeUtf8(wanted.substr(sizeof kLetter - 1));
    engine::Button* button = letter.size() == 1 ? app::FindKeypadButton(letter[0]) : nullptr;
    found = button && g_loop.game->WindowPointOf(button->gameObject(), &p);
  } else if (engine::GameObject* object = Named(wanted)) {
    found = g_loop.game->WindowPointOf(*object, &p);
  }
  if (found) answer = std::to_string(p.x) + "," + std::to_string(p.y);
  return answer.c_str();
}

// Whether a tap on the named object (see Named) would reach it now: 1 or 0.
extern "C" EMSCRIPTEN_KEEPALIVE int lumvero_tappable(const char* name) {
  engine::GameObject* object = g_loop.game ? Named(name) : nullptr;
  return object && g_loop.game->WouldTap(*object) ? 1 : 0;
}

// A saved integer preference, as the game reads it.
extern "C" EMSCRIPTEN_KEEPALIVE int lumvero_pref_int(const char* key, int fallback) {
  return engine::PlayerPrefs::GetInt(key, fallback);
}

// A saved string preference, "" when it is not saved.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lumvero_pref_string(const char* key) {
  static std::string value;
  value = engine::PlayerPrefs::GetString(key, "");
  return value.c_str();
}

int main(int argc, char** argv) try {
  app::ParseResult parsed = app::ParseCommandLine(argc, argv);
  if (!parsed.ok()) {
    app::page::StartFailed(parsed.error.c_str());
    return 2;
  }
  app::page::InstallBrowserServices();
  // The page's Web Audio, not the silent driver a desktop without a sound device gets.
  setenv("SDL_AUDIODRIVER", "emscripten", 1);
  // Only the saves outlast the page: rasters written to its memory would be lost work.
  setenv("LUMVERO_SPRITE_CACHE", "", 1);
  engine::saves::KeepCommitsDurable();
  // Kept for the page's lifetime: the browser calls the loop after main has returned.
  auto* game = new app::DesktopApp(parsed.options, app::GameBuildList);
  game->UseScreenDensity();
  game->LeaveWindowIcon();  // the tab shows the site's icon
  if (!game->Open()) {
    app::page::StartFailed("the game could not start (see the console)");
    return 1;
  }
  g_loop.game = game;
  g_loop.dt = game->FrameSeconds();
  // The first frame now, not an animation frame or two later.
  Turn(nullptr);
  if (!g_loop.shown) return 0;  // it ended the game already
  emscripten_set_main_loop_arg(Turn, nullptr, 0, 0);
  // One frame in every 60 / rate animation frames (a 60 Hz screen at 30 frames a second: every second).
  const int every = std::max(1, static_cast<int>(60 * game->FrameSeconds() + 0.5));
  emscripten_set_main_loop_timing(EM_TIMING_RAF, every);
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "lumvero: %s\n", e.what());
  app::page::StartFailed(e.what());
  return 1;
}
