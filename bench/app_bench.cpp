// The front end's speed as a player meets it, measured in one run that prints its figures:
//  - start-up: the game launched up to its first presented frame of the main menu, beside a bare
//    SDL2 program that opens a window of the same size and presents one frame (the median of
//    several launches of each, taken in turns, and the ratio of the medians);
//  - play: the time of each frame of the play scene in a window of 540 x 960 while a player types
//    letters, gets a wrong answer and takes the letters back (median and 99th percentile), and the
//    peak memory of the process that plays.
// Both use the video driver SDL picks (or SDL_VIDEODRIVER); run it under xvfb-run for X11.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/build_list.h"
#include "app/keyboard.h"
#include "app/letterbox.h"
#include "app/mixer_audio.h"
#include "app/overlay_model.h"
#include "app/overlays.h"
#include "app/renderer.h"
#include "app/ui_layout.h"
#include "game/content/utf16.h"
#include "game/progress/state.h"
#include "sdk/engine/application.h"
#include "sdk/engine/engine.h"
#include "sdk/engine/input.h"
#include "sdk/engine/log.h"
#include "sdk/engine/prefs.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 30;

struct Settings {
  int launches = 15;  // of each program, after one warm-up launch each
  int frames = 900;   // measured frames of play, after a second of warm-up
  int width = 540, height = 960;
  bool start = true, play = true;
};

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double Mib(long kib) { return kib / 1024.0; }

// The value at this fraction of the sorted values (0.5: the median), by nearest rank.
double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  std::size_t rank = static_cast<std::size_t>(fraction * static_cast<double>(values.size()) + 0.999999);
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// A folder of the run's own under the temporary folder, removed at the end.
struct TempFolder {
  fs::path path;
  TempFolder() {
    std::random_device rd;
    path = fs::temp_directory_path() / ("lumvero-bench-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    fs::create_directories(path);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// ---- start-up ----

struct Launch {
  double milliseconds = 0;
  long peakKib = 0;
  int exitCode = -1;
};

// Starts a program with its output dropped and waits for it to end.
Launch Spawn(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Launch launch;
  const Clock::time_point start = Clock::now();
  pid_t pid = fork();
  if (pid < 0) return launch;
  if (pid == 0) {
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return launch;
  launch.milliseconds = Milliseconds(Clock::now() - start);
  launch.peakKib = usage.ru_maxrss;
  launch.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return launch;
}

struct Series {
  std::vector<double> milliseconds;
  long peakKib = 0;
  void Add(const Launch& l) {
    milliseconds.push_back(l.milliseconds);
    peakKib = std::max(peakKib, l.peakKib);
  }
};

void PrintSeries(const char* name, const Series& s) {
  std::printf("  %-22s %8.1f ms  (min %.1f, max %.1f)   peak memory %.1f MiB\n", name, Percentile(s.milliseconds, 0.5),
              Percentile(s.milliseconds, 0), Percentile(s.milliseconds, 1), Mib(s.peakKib));
}

bool BenchStartUp(const Settings& settings) {
  TempFolder data;
  const std::string size = std::to_string(settings.width) + "x" + std::to_string(settings.height);
  // A returning player's launch (the warm-up launch makes the saves), with no network.
  const std::vector<std::string> game = {LUMVERO_PROGRAM, "--data", data.path.string(), "--offline", "--size", size};
  const std::vector<std::string> bare = {BARE_SDL_PROGRAM, std::to_string(settings.width),
                                         std::to_string(settings.height)};
  const std::vector<std::pair<std::string, std::string>> firstFrameOnly = {{"LUMVERO_EXIT_AFTER_FIRST_FRAME", "1"}};

  Series gameSeries, bareSeries;
  for (int i = 0; i <= settings.launches; ++i) {
    Launch g = Spawn(game, firstFrameOnly);
    Launch b = Spawn(bare, {});
    if (g.exitCode != 0 || b.exitCode != 0) {
      std::fprintf(stderr, "app_bench: a launch failed (lumvero: %d, bare SDL2 program: %d)\n", g.exitCode, b.exitCode);
      return false;
    }
    if (i == 0) continue;  // warm-up: disk caches, the saves
    gameSeries.Add(g);
    bareSeries.Add(b);
  }
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  std::printf("Start-up to the first presented frame, window %s, video driver %s, median of %d launches:\n",
              size.c_str(), driver && *driver ? driver : "(SDL's choice)", settings.launches);
  PrintSeries("lumvero (main menu)", gameSeries);
  PrintSeries("bare SDL2 program", bareSeries);
  std::printf("  %-22s %8.2f     (aim: at most 2)\n", "ratio",
              Percentile(gameSeries.milliseconds, 0.5) / Percentile(bareSeries.milliseconds, 0.5));
  return true;
}

// ---- play ----

// What the player does, one step every few frames: the answer with a wrong last letter typed
// letter by letter, a pause while the slots shake, then every letter taken back.
struct Step {
  int frames;          // frames to wait after this step
  std::string letter;  // typed; empty: Backspace
};

std::vector<Step> PlayerSteps() {
  const lumvero::IGameCard* card = lumvero::State::ActiveGameCard();
  if (!card) return {};
  std::vector<char16_t> answer;
  for (char16_t c : card->GetAnswer())
    if (c != u' ') answer.push_back(c);
  if (answer.empty()) return {};
  const std::vector<char16_t>& keypad = card->GetKeypadChars();
  auto wrong = std::find_if(keypad.begin(), keypad.end(), [&](char16_t c) { return c != answer.back(); });
  if (wrong != keypad.end())
    answer.back() = *wrong;
  else
    answer.pop_back();  // the answer stays short of its last letter
  std::vector<Step> steps;
  for (char16_t c : answer) steps.push_back({6, lumvero::ToUtf8(c)});
  steps.back().frames = 30;
  for (std::size_t i = 0; i < answer.size(); ++i) steps.push_back({4, ""});
  steps.back().frames = 10;
  return steps;
}

bool BenchPlay(const Settings& settings) {
  TempFolder data;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "app_bench: SDL could not start: %s\n", SDL_GetError());
    return false;
  }
  IMG_Init(IMG_INIT_PNG);
  SDL_Window* window = SDL_CreateWindow("Lumvero", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                                        settings.height, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (window && !sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl) {
    std::fprintf(stderr, "app_bench: no window or renderer: %s\n", SDL_GetError());
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdl, &info);

  engine::Debug::SetEcho(false);
  engine::Application::SetDataFolder(data.path.string());
  engine::Application::SetReachabilityOverride(false);
  const std::string assets = engine::Application::assetsFolder();
  auto renderer = std::make_unique<app::Renderer>(sdl, assets);
  app::MixerAudio* mixer = nullptr;
  if (auto audio = app::MixerAudio::Open(assets)) {
    mixer = audio.get();
    engine::SetAudioBackend(std::move(audio));
  }
  auto model = app::MakeAndroidOverlayModel();
  auto overlays = std::make_unique<app::Overlays>(*model);

  engine::SceneManager::SetBuildList(app::GameBuildList());
  int index = -1;
  for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i)
    if (engine::SceneManager::NameOfBuildIndex(i) == "Game Scene") index = i;
  if (index < 0) {
    std::fprintf(stderr, "app_bench: no \"Game Scene\" in the build list\n");
    return false;
  }
  engine::Engine::Get().Boot(index);

  // One frame as the front end runs it: events, the game, the sound, drawing, presenting.
  auto frame = [&] {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    overlays->Sync();
    engine::Engine::Get().Step(kFrame);
    if (mixer) mixer->Update();
    overlays->Sync();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl, &w, &h);
    app::Letterbox box = app::Letterbox::Fit(w, h);
    engine::Camera::SetScreenSize(w, h);
    renderer->BeginFrame(box);
    renderer->DrawItems(app::LayoutLoadedScenes());
    overlays->Draw(*renderer, engine::Time::time, true);
    renderer->EndFrame();
    // A pixel read back waits for the drawing to be done, so that a renderer that draws on
    // threads of its own (Mesa's llvmpipe) is timed for its work, not for queueing it (and its
    // queue does not grow without end).
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    SDL_RenderPresent(sdl);
  };
  for (int i = 0; i < 30; ++i) frame();  // the scene starts, sprites and texts fill their caches

  const std::vector<Step> steps = PlayerSteps();
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(settings.frames));
  std::size_t next = 0;
  int wait = 0;
  int typed = 0;
  for (int i = 0; i < settings.frames; ++i) {
    const Clock::time_point start = Clock::now();
    if (!steps.empty() && wait-- <= 0) {
      const Step& step = steps[next];
      next = (next + 1) % steps.size();
      wait = step.frames - 1;
      if (step.letter.empty()) {
        app::TakeBackLastLetter();
      } else {
        engine::Input::TypeText(step.letter);
        typed += app::PressKeypadLetters(step.letter);
      }
    }
    frame();
    times.push_back(Milliseconds(Clock::now() - start));
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);

  double mean = 0;
  for (double t : times) mean += t;
  mean /= static_cast<double>(times.size());
  std::printf("Play scene, window %d x %d, video driver %s, renderer %s, %d frames with %d letters typed:\n",
              settings.width, settings.height, SDL_GetCurrentVideoDriver(), info.name, settings.frames, typed);
  std::printf("  frame time median %.2f ms, 99th percentile %.2f ms, worst %.2f ms, mean %.2f ms"
              " (a frame at 30 fps: 33.3 ms)\n",
              Percentile(times, 0.5), Percentile(times, 0.99), Percentile(times, 1), mean);
  std::printf("  peak memory of the playing process %.1f MiB\n", Mib(usage.ru_maxrss));

  // As the front end ends: the scenes leave the audio backend first.
  engine::Engine::Reset();
  engine::SetAudioBackend(nullptr);
  engine::PlayerPrefs::Close();
  overlays.reset();
  renderer.reset();
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(window);
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
  return typed > 0;
}

bool ParseSettings(int argc, char** argv, Settings& s) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--launches") {
      const char* v = value();
      if (!v || (s.launches = std::atoi(v)) < 1) return false;
    } else if (arg == "--frames") {
      const char* v = value();
      if (!v || (s.frames = std::atoi(v)) < 1) return false;
    } else if (arg == "--only") {
      const char* v = value();
      if (!v) return false;
      s.start = std::string(v) == "start";
      s.play = std::string(v) == "play";
      if (!s.start && !s.play) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!ParseSettings(argc, argv, settings)) {
    std::fprintf(stderr,
                 "usage: lumvero_app_bench [--launches N] [--frames N] [--only start|play]\n"
                 "  --launches N   launches of each program for the start-up figures (default 15)\n"
                 "  --frames N     measured frames of play (default 900)\n");
    return 2;
  }
  bool ok = true;
  if (settings.start) ok = BenchStartUp(settings) && ok;
  if (settings.play) ok = BenchPlay(settings) && ok;
  return ok ? 0 : 1;
}
