// The front end's speed as a player meets it, measured in one run that prints every figure beside
// its reference and their ratio:
//  - start-up: the game launched up to its first presented frame of the main menu and its exit,
//    beside a bare SDL2 program that opens a window of the same size, presents one frame and quits
//    (medians of several launches taken in turns; wall time and CPU time), on the video driver SDL
//    picks and, when Xvfb is installed, on an X11 window of a private Xvfb server;
//  - start-up with a card set of 10,000 levels against the shipped one;
//  - a walk through every scene (menu -> map -> play -> win -> next level -> map -> menu, and every
//    popup of each scene opened and closed): the longest frame of each change against the 33.3 ms
//    budget, the map's frame at 10,000 levels against the map at 200, and the walking process's
//    peak resident memory (read from /proc after every frame) against the bare SDL2 program's,
//    read the same way;
//  - play: the play scene's frames while a player types, gets a wrong answer and takes the
//    letters back (median and 99th percentile against the budget), and a text typed on the keypad
//    at once against one layout of the screen plus clicks on the same keys;
//  - idle: the CPU the game takes while its main menu and its play scene stand still, read from
//    outside (/proc) over some seconds, beside a bare SDL2 loop presenting one full-window texture
//    30 times a second, taken in turns.
// Each walk runs in a process of its own (the card set is read once a process).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/build_list.h"
#include "app/heap.h"
#include "app/keyboard.h"
#include "app/letterbox.h"
#include "app/mixer_audio.h"
#include "app/overlay_model.h"
#include "app/overlays.h"
#include "app/renderer.h"
#include "app/ui_layout.h"
#include "game/content/utf16.h"
#include "game/progress/state.h"
#include "game/screens/window.h"
#include "sdk/engine/application.h"
#include "sdk/engine/core/engine.h"
#include "sdk/engine/input.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/ui.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 30;
constexpr double kBudgetMs = 1000.0 / 30;
constexpr int kManyLevels = 10000;

struct Settings {
  int launches = 15;  // of each program, after one warm-up launch each
  int frames = 900;   // measured frames of play, after a second of warm-up
  int width = 540, height = 960;
  bool start = true, walk = true, play = true, idle = true;
  int idleSeconds = 10;  // measured of each still screen, after idleSettle seconds
  int idleSettle = 6;
  int rounds = 3;                         // of the idle figures, taken in turns
  std::string program = LUMVERO_PROGRAM;  // the game launched (start-up and idle figures)
  bool x11 = true;  // also on a private Xvfb server, when there is one
};

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double Mib(long kib) { return kib / 1024.0; }
double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

// This process's resident memory now (VmRSS of /proc/self/status) in KiB; 0 when it cannot be read.
long ResidentKib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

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
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

// ---- the table ----

struct Row {
  std::string measure, figure, reference;
  double ratio = 0, goal = 0;
};
std::vector<Row> table;

void AddRow(std::string measure, double value, const char* unit, std::string referenceName, double reference,
            double goal) {
  char figure[64], ref[160];
  std::snprintf(figure, sizeof figure, "%.1f %s", value, unit);
  std::snprintf(ref, sizeof ref, "%s %.1f %s", referenceName.c_str(), reference, unit);
  table.push_back({std::move(measure), figure, ref, reference > 0 ? value / reference : 0, goal});
}

void PrintTable() {
  std::printf("\n%-58s %14s  %-34s %7s %6s  %s\n", "measure", "figure", "reference", "ratio", "goal", "holds");
  for (const Row& r : table)
    std::printf("%-58s %14s  %-34s %7.2f %6.2f  %s\n", r.measure.c_str(), r.figure.c_str(), r.reference.c_str(),
                r.ratio, r.goal, r.ratio <= r.goal ? "yes" : "NO");
}

// ---- a card set of many levels ----

int shippedLevels = 0;  // the levels of the shipped card set, counted as the set of many is made

// "400 levels", for the shipped set's figures.
std::string ShippedLevels() { return std::to_string(shippedLevels) + " levels"; }

// An assets folder that is the shipped one but for its cards: the shipped cards repeated, with
// their levels numbered on, up to this many levels.
bool MakeAssetsWithLevels(const fs::path& from, const fs::path& to, int levels) {
  std::error_code ec;
  fs::create_directories(to / "cards", ec);
  for (const auto& entry : fs::directory_iterator(from, ec))
    if (entry.path().filename() != "cards") fs::create_directory_symlink(entry.path(), to / entry.path().filename(), ec);
  std::vector<std::string> cards;
  for (int level = 1;; ++level) {
    char name[32];
    std::snprintf(name, sizeof name, "level_%04d.json", level);
    std::ifstream in(from / "cards" / name, std::ios::binary);
    if (!in) break;
    std::ostringstream text;
    text << in.rdbuf();
    cards.push_back(text.str());
  }
  if (cards.empty()) return false;
  shippedLevels = static_cast<int>(cards.size());
  for (int level = 1; level <= levels; ++level) {
    std::string text = cards[static_cast<std::size_t>(level - 1) % cards.size()];
    const std::string key = "\"level\": ";
    std::size_t at = text.find(key);
    if (at == std::string::npos) return false;
    std::size_t digits = at + key.size(), end = digits;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    text.replace(digits, end - digits, std::to_string(level));
    char name[32];
    std::snprintf(name, sizeof name, "level_%04d.json", level);
    std::ofstream(to / "cards" / name, std::ios::binary) << text;
  }
  if (fs::exists(from / "cards" / "index.tsv")) {
    // The index the card tool writes: one line a level, "<level>\t<file>\t<kind>\t<bytes>".
    std::ofstream out(to / "cards" / "index.tsv", std::ios::binary);
    out << "# level\tfile\tkind\tbytes\n";
    for (int level = 1; level <= levels; ++level) {
      char name[32];
      std::snprintf(name, sizeof name, "level_%04d.json", level);
      std::error_code size;
      const std::string text = cards[static_cast<std::size_t>(level - 1) % cards.size()];
      const std::string key = "\"kind\": \"";
      const std::size_t at = text.find(key) + key.size();
      out << level << '\t' << name << '\t' << text.substr(at, text.find('"', at) - at) << '\t'
          << fs::file_size(to / "cards" / name, size) << '\n';
    }
  }
  return true;
}

// ---- start-up ----

struct Launch {
  double milliseconds = 0, cpuMilliseconds = 0;
  long peakKib = 0;
  int exitCode = -1;
};

using Environment = std::vector<std::pair<std::string, std::string>>;

// Starts a program with its standard output sent to `outFd` (dropped when -1) and its errors
// dropped; its process id, or -1.
pid_t StartProgram(const std::vector<std::string>& args, const Environment& env, int outFd = -1) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(outFd >= 0 ? outFd : null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// Starts a program and waits for it to end; its output is dropped, or its standard output kept in
// `output` when one is given.
Launch Spawn(const std::vector<std::string>& args, const Environment& env, std::string* output = nullptr) {
  Launch launch;
  int fds[2] = {-1, -1};
  if (output && pipe(fds) != 0) return launch;
  const Clock::time_point start = Clock::now();
  const pid_t pid = StartProgram(args, env, fds[1]);
  if (output) close(fds[1]);
  if (pid < 0) {
    if (output) close(fds[0]);
    return launch;
  }
  if (output) {
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) output->append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return launch;
  launch.milliseconds = Milliseconds(Clock::now() - start);
  launch.cpuMilliseconds = (Seconds(usage.ru_utime) + Seconds(usage.ru_stime)) * 1000;
  launch.peakKib = usage.ru_maxrss;
  launch.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return launch;
}

struct Series {
  std::vector<double> milliseconds, cpu;
  long peakKib = 0;
  void Add(const Launch& l) {
    milliseconds.push_back(l.milliseconds);
    cpu.push_back(l.cpuMilliseconds);
    peakKib = std::max(peakKib, l.peakKib);
  }
  double wall() const { return Percentile(milliseconds, 0.5); }
  double cpuTime() const { return Percentile(cpu, 0.5); }
};

void PrintSeries(const char* name, const Series& s) {
  std::printf("  %-28s %8.1f ms wall (min %.1f, max %.1f), %8.1f ms CPU, peak memory %.1f MiB\n", name, s.wall(),
              Percentile(s.milliseconds, 0), Percentile(s.milliseconds, 1), s.cpuTime(), Mib(s.peakKib));
}

std::string DriverName(const std::vector<std::pair<std::string, std::string>>& env) {
  for (const auto& [name, value] : env)
    if (name == "SDL_VIDEODRIVER") return value;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && *driver) return driver;
  return std::getenv("DISPLAY") ? "x11 (SDL's choice)" : "SDL's choice";
}

// The bare program's peak resident memory over a second of frames, read from /proc after each
// frame as the walk reads its own; 0 when it could not be read. After a launch that fills the
// driver's shader cache.
long BareResidentPeakKib(const Settings& settings) {
  const std::vector<std::string> bare = {BARE_SDL_PROGRAM, std::to_string(settings.width),
                                         std::to_string(settings.height), "30"};
  std::string text;
  Spawn(bare, {}, &text);
  text.clear();
  if (Spawn(bare, {}, &text).exitCode != 0) return 0;
  const std::string key = "peak resident KiB: ";
  const std::size_t at = text.find(key);
  return at == std::string::npos ? 0 : std::atol(text.c_str() + at + key.size());
}

// The game and the bare program in turns; with a second assets folder, also the game on it.
bool BenchStartUp(const Settings& settings, const std::vector<std::pair<std::string, std::string>>& driverEnv,
                  const std::string& manyLevelsAssets) {
  TempFolder data, dataMany;
  const std::string size = std::to_string(settings.width) + "x" + std::to_string(settings.height);
  // A returning player's launch (the warm-up launch makes the saves), with no network.
  const std::vector<std::string> game = {settings.program, "--data", data.path.string(), "--offline", "--size", size};
  std::vector<std::string> many = {
      settings.program, "--data", dataMany.path.string(), "--offline", "--size", size, "--assets", manyLevelsAssets};
  const std::vector<std::string> bare = {BARE_SDL_PROGRAM, std::to_string(settings.width),
                                         std::to_string(settings.height)};
  std::vector<std::pair<std::string, std::string>> firstFrameOnly = driverEnv;
  firstFrameOnly.emplace_back("LUMVERO_EXIT_AFTER_FIRST_FRAME", "1");

  Series gameSeries, bareSeries, manySeries;
  for (int i = 0; i <= settings.launches; ++i) {
    Launch g = Spawn(game, firstFrameOnly);
    Launch b = Spawn(bare, driverEnv);
    Launch m = manyLevelsAssets.empty() ? Launch{0, 0, 0, 0} : Spawn(many, firstFrameOnly);
    if (g.exitCode != 0 || b.exitCode != 0 || m.exitCode != 0) {
      std::fprintf(stderr, "app_bench: a launch failed (lumvero: %d, bare SDL2 program: %d, 10,000 levels: %d)\n",
                   g.exitCode, b.exitCode, m.exitCode);
      return false;
    }
    if (i == 0) continue;  // warm-up: disk caches, the saves
    gameSeries.Add(g);
    bareSeries.Add(b);
    if (!manyLevelsAssets.empty()) manySeries.Add(m);
  }
  const std::string driver = DriverName(driverEnv);
  std::printf("Start-up to the first presented frame and exit, window %s, video driver %s, median of %d launches:\n",
              size.c_str(), driver.c_str(), settings.launches);
  PrintSeries("lumvero (main menu)", gameSeries);
  if (!manyLevelsAssets.empty()) PrintSeries("lumvero, 10,000 levels", manySeries);
  PrintSeries("bare SDL2 program", bareSeries);
  const std::string on = " (" + driver + ")";
  AddRow("start-up and exit, wall" + on, gameSeries.wall(), "ms", "bare SDL2", bareSeries.wall(), 1.5);
  AddRow("start-up and exit, CPU" + on, gameSeries.cpuTime(), "ms", "bare SDL2", bareSeries.cpuTime(), 1.5);
  if (!manyLevelsAssets.empty()) {
    AddRow("start-up with 10,000 levels, wall" + on, manySeries.wall(), "ms", ShippedLevels(), gameSeries.wall(), 1.1);
    AddRow("start-up with 10,000 levels, CPU" + on, manySeries.cpuTime(), "ms", ShippedLevels(), gameSeries.cpuTime(),
           1.1);
  }
  return true;
}

// A private X server for the X11 figures: Xvfb on a display number it picks itself.
struct Xvfb {
  pid_t pid = -1;
  std::string display;
  bool Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      close(fds[0]);
      int null = open("/dev/null", O_WRONLY);
      if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
      }
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buffer[32] = {};
    ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    if (n <= 0) return false;
    display = ":" + std::string(buffer, static_cast<std::size_t>(n));
    while (!display.empty() && (display.back() == '\n' || display.back() == ' ')) display.pop_back();
    return true;
  }
  ~Xvfb() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

// ---- the game in this process, frame by frame ----

// The front end's loop without its input: events, the game, the sound, drawing, presenting.
class Front {
 public:
  bool Open(const Settings& settings, const std::string& dataFolder, const std::string& assets) {
    app::KeepLargeBlocksApart();  // as the game's main does
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || TTF_Init() != 0) {
      std::fprintf(stderr, "app_bench: SDL could not start: %s\n", SDL_GetError());
      return false;
    }
    IMG_Init(IMG_INIT_PNG);
    window_ = SDL_CreateWindow("Lumvero", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                               settings.height, SDL_WINDOW_RESIZABLE);
    sdl_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (window_ && !sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl_) {
      std::fprintf(stderr, "app_bench: no window or renderer: %s\n", SDL_GetError());
      return false;
    }
    SDL_GetRendererInfo(sdl_, &info_);
    engine::Debug::SetEcho(false);
    engine::Application::SetDataFolder(dataFolder);
    engine::Application::SetReachabilityOverride(false);
    if (!assets.empty()) engine::Application::SetAssetsFolder(assets);
    renderer_ = std::make_unique<app::Renderer>(sdl_, engine::Application::assetsFolder());
    renderer_->DrawArtAside(app::Renderer::kArtThreads);  // as the game's window does
    if (auto audio = app::MixerAudio::Open(engine::Application::assetsFolder())) {
      mixer_ = audio.get();
      engine::SetAudioBackend(std::move(audio));
    }
    model_ = app::MakeAndroidOverlayModel();
    overlays_ = std::make_unique<app::Overlays>(*model_);
    engine::SceneManager::SetBuildList(app::GameBuildList());
    return true;
  }

  int SceneIndex(const std::string& name) const {
    for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i)
      if (engine::SceneManager::NameOfBuildIndex(i) == name) return i;
    return -1;
  }

  // One frame; its length in milliseconds.
  double Frame() {
    const Clock::time_point start = Clock::now();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    overlays_->Sync();
    engine::Engine::Get().Step(kFrame);
    engine::Engine::Get().RunPendingStarts();
    if (mixer_) mixer_->Update();
    overlays_->Sync();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    app::Letterbox box = app::Letterbox::Fit(w, h);
    engine::Camera::SetScreenSize(w, h);
    renderer_->BeginFrame(box);
    renderer_->DrawItems(app::LayoutLoadedScenes());
    overlays_->Draw(*renderer_, engine::Time::time, true);
    // The renderer waits for the frame's drawing as the game's does, so that a renderer that
    // draws on threads of its own (Mesa's llvmpipe) is timed for its work, not for queueing it.
    renderer_->EndFrame();
    SDL_RenderPresent(sdl_);
    const double milliseconds = Milliseconds(Clock::now() - start);
    peakKib_ = std::max(peakKib_, ResidentKib());
    return milliseconds;
  }

  // The longest of n frames.
  double Frames(int n, std::vector<double>* all = nullptr) {
    double longest = 0;
    for (int i = 0; i < n; ++i) {
      double t = Frame();
      longest = std::max(longest, t);
      if (all) all->push_back(t);
    }
    return longest;
  }

  const char* rendererName() const { return info_.name; }
  // The highest resident memory read after a frame so far, in KiB.
  long peakResidentKib() const { return peakKib_; }

  ~Front() {
    // As the front end ends: the scenes leave the audio backend first.
    engine::Engine::Reset();
    engine::SetAudioBackend(nullptr);
    engine::PlayerPrefs::Close();
    overlays_.reset();
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
  }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  SDL_RendererInfo info_{};
  std::unique_ptr<app::Renderer> renderer_;
  app::MixerAudio* mixer_ = nullptr;
  std::unique_ptr<app::OverlayModel> model_;
  std::unique_ptr<app::Overlays> overlays_;
  long peakKib_ = 0;
};

// The answer of the active card, letters only, as a player types it.
std::string ActiveAnswer() {
  const lumvero::IGameCard* card = lumvero::State::ActiveGameCard();
  std::string typed;
  if (!card) return typed;
  for (char16_t c : card->GetAnswer())
    if (c != u' ') typed += lumvero::ToUtf8(c);
  return typed;
}

bool Click(const std::string& name) {
  engine::GameObject* object = engine::FindGameObject(name);
  engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
  if (!button) {
    std::fprintf(stderr, "app_bench: no button %s to tap\n", name.c_str());
    return false;
  }
  button->Click();
  return true;
}

void Back(Front& front, double& longest) {
  engine::Input::PressKey(engine::KeyCode::Escape);
  longest = std::max(longest, front.Frame());
  engine::Input::ReleaseKey(engine::KeyCode::Escape);
}

// Every popup of the loaded scenes, opened and closed in turn: the longest frame of each opening.
void OpenEveryPopup(Front& front, const std::string& scene, std::map<std::string, double>& results) {
  std::vector<lumvero::Window*> popups;
  engine::WalkLoaded(
      [&](engine::GameObject& g) {
        if (!g.activeInHierarchy()) return;
        for (lumvero::Window* w : g.GetComponents<lumvero::Window>()) popups.push_back(w);
      },
      false);
  std::vector<engine::Ref<lumvero::Window>> refs(popups.begin(), popups.end());
  for (auto& ref : refs) {
    lumvero::Window* popup = ref.get();
    if (!popup || !popup->gameObject().activeInHierarchy()) continue;
    const std::string name = popup->gameObject().name();
    popup->Show();
    double longest = front.Frames(30);
    if (lumvero::Window* again = ref.get()) again->Close();
    front.Frames(30);
    results["popup " + scene + ": " + name] = longest;
  }
}

constexpr const char* kResident = "resident after ";  // the names of the memory figures of each step
constexpr const char* kPeak = "peak memory KiB";

bool IsFrameTime(const std::string& name) {
  return name != kPeak && name.rfind(kResident, 0) != 0 && name != "map frame median" && name != "menu first seconds";
}

// The walk, in this process, with the player's saves in dataFolder: the results as "name value"
// lines on out.
bool Walk(const Settings& settings, const std::string& assets, const std::string& dataFolder, FILE* out) {
  Front front;
  if (!front.Open(settings, dataFolder, assets)) return false;
  engine::Engine::Get().Boot(0);
  std::map<std::string, double> results;
  int step = 0;
  auto resident = [&](const std::string& name) {
    char key[96];
    std::snprintf(key, sizeof key, "%s%02d %s", kResident, ++step, name.c_str());
    results[key] = static_cast<double>(ResidentKib());
  };
  results["menu first seconds"] = front.Frames(60);
  resident("menu");
  OpenEveryPopup(front, "Main Menu", results);
  resident("menu's popups");

  if (!Click("PlayButton")) return false;
  results["menu -> map"] = front.Frames(90);
  resident("map");
  std::vector<double> mapFrames;  // enough for a steady median of a frame well under a millisecond
  front.Frames(600, &mapFrames);
  results["map frame median"] = Percentile(mapFrames, 0.5);
  OpenEveryPopup(front, "Choose Mission", results);
  resident("map's popups");

  if (!Click("Level_1")) return false;
  results["map -> play"] = front.Frames(90);
  resident("play");
  OpenEveryPopup(front, "Game Scene", results);
  resident("play's popups");

  const std::string answer = ActiveAnswer();
  double win = 0;
  for (std::size_t i = 0; i < answer.size();) {
    std::size_t n = 1;
    while (i + n < answer.size() && (static_cast<unsigned char>(answer[i + n]) & 0xC0) == 0x80) ++n;
    app::PressKeypadLetters(answer.substr(i, n));
    win = std::max(win, front.Frames(3));
    i += n;
  }
  results["play -> win"] = std::max(win, front.Frames(90));
  resident("win");

  if (!Click("NextLevelButton")) return false;
  results["win -> next level"] = front.Frames(90);
  resident("next level");

  double toMap = 0;
  Back(front, toMap);
  results["next level -> map"] = std::max(toMap, front.Frames(90));
  resident("back on the map");
  double toMenu = 0;
  Back(front, toMenu);
  results["map -> menu"] = std::max(toMenu, front.Frames(90));
  resident("back on the menu");
  // The exit dialog, as the back key opens it, and closed again by the back key.
  double exitDialog = 0;
  Back(front, exitDialog);
  results["popup Main Menu: exit dialog (back key)"] = std::max(exitDialog, front.Frames(30));
  Back(front, exitDialog);
  front.Frames(30);
  resident("exit dialog");

  results[kPeak] = static_cast<double>(front.peakResidentKib());
  for (const auto& [name, value] : results) std::fprintf(out, "%s\t%.3f\n", name.c_str(), value);
  std::fprintf(out, "renderer\t%s\n", front.rendererName());
  std::fflush(out);
  return true;
}

// Runs `write` in a child process, which prints its figures to `out`; the text it printed, and
// whether it exited 0.
bool RunInChild(const std::function<bool(FILE* out)>& write, std::string& text) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    close(fds[0]);
    FILE* out = fdopen(fds[1], "w");
    _exit(out && write(out) ? 0 : 1);
  }
  close(fds[1]);
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The walk in a child process; its "name value" lines.
bool WalkInChild(const Settings& settings, const std::string& assets, const std::string& dataFolder,
                 std::map<std::string, double>& results, std::string& rendererName) {
  std::string text;
  const bool ok = RunInChild([&](FILE* out) { return Walk(settings, assets, dataFolder, out); }, text);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::size_t tab = line.rfind('\t');
    if (tab == std::string::npos) continue;
    if (line.compare(0, tab, "renderer") == 0)
      rendererName = line.substr(tab + 1);
    else
      results[line.substr(0, tab)] = std::atof(line.c_str() + tab + 1);
  }
  return ok;
}

bool BenchWalk(const Settings& settings, const std::string& manyLevelsAssets) {
  std::map<std::string, double> first, few, many;
  std::string rendererName;
  // The first walk fills the disk cache of rasterised art, as a player's first visit does, and
  // makes the saves, with level 1 won; the figures are those of the returning player's walks.
  TempFolder data;
  const std::string saves = data.path.string();
  if (!WalkInChild(settings, "", saves, first, rendererName) || !WalkInChild(settings, "", saves, few, rendererName)) {
    std::fprintf(stderr, "app_bench: the walk through the scenes failed\n");
    return false;
  }
  if (!manyLevelsAssets.empty() && !WalkInChild(settings, manyLevelsAssets, saves, many, rendererName)) {
    std::fprintf(stderr, "app_bench: the walk with 10,000 levels failed\n");
    return false;
  }
  std::printf("\nA walk through every scene, window %d x %d, renderer %s; longest frame of each change:\n",
              settings.width, settings.height, rendererName.c_str());
  std::printf("  %-56s %12s %12s %12s\n", "", ShippedLevels().c_str(), "10,000", "first walk");
  for (const auto& [name, value] : few) {
    if (name == kPeak || name.rfind(kResident, 0) == 0) continue;
    auto other = many.find(name);
    std::printf("  %-56s %9.1f ms", name.c_str(), value);
    std::printf(other != many.end() ? " %9.1f ms" : "             ", other != many.end() ? other->second : 0.0);
    if (first.count(name)) std::printf(" %9.1f ms", first[name]);
    std::printf("\n");
  }
  std::printf("  %-56s %9.1f MiB %9.1f MiB %9.1f MiB\n", "peak memory", Mib(static_cast<long>(few["peak memory KiB"])),
              Mib(static_cast<long>(many["peak memory KiB"])), Mib(static_cast<long>(first["peak memory KiB"])));
  std::printf("Resident memory (from /proc after the step's last frame):\n");
  for (const auto& [name, value] : few) {
    if (name.rfind(kResident, 0) != 0) continue;
    std::printf("  %-56s %9.1f MiB %9.1f MiB %9.1f MiB\n", name.c_str(), Mib(static_cast<long>(value)),
                Mib(static_cast<long>(many[name])), Mib(static_cast<long>(first[name])));
  }
  for (const auto* set : {&few, &many}) {
    if (set->empty()) continue;
    const std::string levels = set == &few ? ShippedLevels() : "10,000 levels";
    double longest = 0;
    std::string which;
    for (const auto& [name, value] : *set)
      if (IsFrameTime(name) && value > longest) longest = value, which = name;
    AddRow(std::string("longest frame of a scene change or popup, ") + levels + " (" + which + ")", longest, "ms",
           "budget", kBudgetMs, 1.0);
  }
  if (!many.empty())
    AddRow("map frame at 10,000 levels (median)", many["map frame median"], "ms", "map at " + ShippedLevels(),
           few["map frame median"], 1.1);
  if (const long bareKib = BareResidentPeakKib(settings); bareKib > 0) {
    double peak = std::max(few[kPeak], many.count(kPeak) ? many[kPeak] : 0);
    AddRow("peak resident memory of the walk", Mib(static_cast<long>(peak)), "MiB", "bare SDL2", Mib(bareKib), 1.5);
  } else {
    std::fprintf(stderr, "app_bench: the bare program's memory could not be read\n");
    return false;
  }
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

// Typing a text on the keypad against one layout of the screen plus clicks on the same keys
// (medians, ms): the keyboard lays the screen out once for a whole text, however many letters.
struct TypingCost {
  double typingMs = 0, referenceMs = 0;
  int letters = 0;
};

TypingCost MeasureTyping(const std::vector<Step>& steps) {
  std::string text;  // the player's letters but the last, so that no answer is complete
  std::vector<engine::Button*> keys;
  for (const Step& step : steps)
    if (!step.letter.empty()) {
      text += step.letter;
      keys.push_back(app::FindKeypadButton(app::DecodeUtf8(step.letter).front()));
    }
  TypingCost cost;
  if (keys.size() < 2 || std::find(keys.begin(), keys.end(), nullptr) != keys.end()) return cost;
  text.resize(text.size() - steps[keys.size() - 1].letter.size());
  keys.pop_back();
  cost.letters = static_cast<int>(keys.size());
  std::vector<double> typing, reference;
  std::size_t drawn = 0;
  for (int i = 0; i < 41; ++i) {
    Clock::time_point start = Clock::now();
    const int pressed = app::PressKeypadLetters(text);
    typing.push_back(Milliseconds(Clock::now() - start));
    for (int k = 0; k < pressed; ++k) app::TakeBackLastLetter();
    start = Clock::now();
    drawn += app::LayoutLoadedScenes().size();
    for (engine::Button* key : keys) key->Click();
    reference.push_back(Milliseconds(Clock::now() - start));
    for (std::size_t k = 0; k < keys.size(); ++k) app::TakeBackLastLetter();
  }
  cost.typingMs = Percentile(typing, 0.5);
  cost.referenceMs = drawn > 0 ? Percentile(reference, 0.5) : 0;
  return cost;
}

bool Play(const Settings& settings, FILE* out) {
  TempFolder data;
  Front front;
  if (!front.Open(settings, data.path.string(), "")) return false;
  int index = front.SceneIndex("Game Scene");
  if (index < 0) {
    std::fprintf(stderr, "app_bench: no \"Game Scene\" in the build list\n");
    return false;
  }
  engine::Engine::Get().Boot(index);
  front.Frames(30);  // the scene starts, sprites and texts fill their caches

  const std::vector<Step> steps = PlayerSteps();
  const TypingCost typing = MeasureTyping(steps);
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
    front.Frame();
    times.push_back(Milliseconds(Clock::now() - start));
  }
  std::fprintf(out, "%s\t%d\t%.3f\t%.3f\t%.3f\t%ld\t%d\t%.4f\t%.4f\n", front.rendererName(), typed,
               Percentile(times, 0.5), Percentile(times, 0.99), Percentile(times, 1), front.peakResidentKib(),
               typing.letters, typing.typingMs, typing.referenceMs);
  std::fflush(out);
  return typed > 0;
}

bool BenchPlay(const Settings& settings) {
  std::string text;
  const bool ok = RunInChild([&](FILE* out) { return Play(settings, out); }, text);
  char name[64] = {};
  int typed = 0;
  double median = 0, p99 = 0, worst = 0, typingMs = 0, referenceMs = 0;
  long peak = 0;
  int letters = 0;
  if (!ok || std::sscanf(text.c_str(), "%63[^\t]\t%d\t%lf\t%lf\t%lf\t%ld\t%d\t%lf\t%lf", name, &typed, &median, &p99,
                         &worst, &peak, &letters, &typingMs, &referenceMs) != 9) {
    std::fprintf(stderr, "app_bench: the play scene could not be played\n");
    return false;
  }
  std::printf("\nPlay scene, window %d x %d, renderer %s, %d frames with %d letters typed:\n", settings.width,
              settings.height, name, settings.frames, typed);
  std::printf("  frame time median %.2f ms, 99th percentile %.2f ms, worst %.2f ms; peak memory %.1f MiB\n", median,
              p99, worst, Mib(peak));
  AddRow("play-scene frame, 99th percentile", p99, "ms", "budget", kBudgetMs, 0.3);
  // Figures of well under a millisecond: shown in microseconds.
  AddRow(std::to_string(letters) + " letters typed in one text on the keypad", typingMs * 1000, "us",
         "a layout and clicks on the keys", referenceMs * 1000, 1.5);
  return true;
}

// ---- idle ----

// CPU seconds a running process has used so far, all its threads together; negative when it is gone.
double CpuSecondsOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t name = stat.rfind(')');  // the name in parentheses may hold spaces
  if (name == std::string::npos) return -1;
  std::istringstream fields(stat.substr(name + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {  // utime and stime are the 14th and 15th
    if (i == 14) user = std::stoull(field);
    if (i == 15) system = std::stoull(field);
  }
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Ends a program with SIGTERM (SIGKILL when it has not gone after 5 s).
void EndProgram(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 500; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// The share of a core a program takes after `settle` seconds, over `seconds` seconds; negative
// when it could not be measured (it did not start, or ended on its own).
double IdleShare(const std::vector<std::string>& args, const Environment& env, int settle, int seconds) {
  const pid_t pid = StartProgram(args, env);
  if (pid < 0) return -1;
  std::this_thread::sleep_for(std::chrono::seconds(settle));
  const double before = CpuSecondsOf(pid);
  const Clock::time_point start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double after = CpuSecondsOf(pid);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const bool running = waitpid(pid, nullptr, WNOHANG) == 0;
  EndProgram(pid);
  return running && before >= 0 && after >= before ? (after - before) / wall : -1;
}

// The still main menu and play scene beside the bare loop, in turns for the settings' rounds.
bool BenchIdle(const Settings& settings, const Environment& driverEnv) {
  TempFolder data;
  const std::string size = std::to_string(settings.width) + "x" + std::to_string(settings.height);
  const std::vector<std::string> menu = {settings.program, "--data", data.path.string(), "--offline", "--size", size};
  std::vector<std::string> play = menu;
  play.insert(play.end(), {"--scene", "Game Scene"});
  const std::vector<std::string> bare = {BARE_SDL_PROGRAM, std::to_string(settings.width),
                                         std::to_string(settings.height), "--loop"};
  Environment firstFrameOnly = driverEnv;
  firstFrameOnly.emplace_back("LUMVERO_EXIT_AFTER_FIRST_FRAME", "1");
  // A returning player's saves (tried again: a launch on a fresh X server fails now and then).
  int code = -1;
  for (int attempt = 0; attempt < 3 && code != 0; ++attempt) code = Spawn(menu, firstFrameOnly).exitCode;
  if (code != 0) {
    std::fprintf(stderr, "app_bench: the game did not start (exit status %d)\n", code);
    return false;
  }
  std::vector<double> bareShares, menuShares, playShares;
  for (int round = 0; round < settings.rounds; ++round) {
    const double b = IdleShare(bare, driverEnv, settings.idleSettle, settings.idleSeconds);
    const double m = IdleShare(menu, driverEnv, settings.idleSettle, settings.idleSeconds);
    const double p = IdleShare(play, driverEnv, settings.idleSettle, settings.idleSeconds);
    if (b < 0 || m < 0 || p < 0) {
      std::fprintf(stderr, "app_bench: an idle run failed (bare %.3f, menu %.3f, play %.3f)\n", b, m, p);
      return false;
    }
    bareShares.push_back(b * 100), menuShares.push_back(m * 100), playShares.push_back(p * 100);
  }
  const std::string driver = DriverName(driverEnv);
  std::printf("\nStill screens, window %s, video driver %s, CPU over %d s after %d s, median of %d rounds:\n",
              size.c_str(), driver.c_str(), settings.idleSeconds, settings.idleSettle, settings.rounds);
  for (const auto& [name, shares] :
       {std::pair{"bare SDL2 loop, 30 fps", &bareShares}, std::pair{"lumvero, main menu", &menuShares},
        std::pair{"lumvero, play scene", &playShares}})
    std::printf("  %-28s %6.2f %% of a core (min %.2f, max %.2f)\n", name, Percentile(*shares, 0.5),
                Percentile(*shares, 0), Percentile(*shares, 1));
  const std::string on = " (" + driver + ")";
  AddRow("still main menu, CPU" + on, Percentile(menuShares, 0.5), "%", "bare SDL2 loop", Percentile(bareShares, 0.5),
         0.3);
  AddRow("still play scene, CPU" + on, Percentile(playShares, 0.5), "%", "bare SDL2 loop", Percentile(bareShares, 0.5),
         0.3);
  return true;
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
    } else if (arg == "--seconds") {
      const char* v = value();
      if (!v || (s.idleSeconds = std::atoi(v)) < 1) return false;
    } else if (arg == "--rounds") {
      const char* v = value();
      if (!v || (s.rounds = std::atoi(v)) < 1) return false;
    } else if (arg == "--program") {
      const char* v = value();
      if (!v) return false;
      s.program = v;
    } else if (arg == "--no-x11") {
      s.x11 = false;
    } else if (arg == "--only") {
      const char* v = value();
      if (!v) return false;
      s.start = std::string(v) == "start";
      s.walk = std::string(v) == "walk";
      s.play = std::string(v) == "play";
      s.idle = std::string(v) == "idle";
      if (!s.start && !s.play && !s.walk && !s.idle) return false;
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
                 "usage: lumvero_app_bench [--launches N] [--frames N] [--seconds N] [--rounds N]\n"
                 "                         [--only start|walk|play|idle] [--program FILE] [--no-x11]\n"
                 "  --launches N   launches of each program for the start-up figures (default 15)\n"
                 "  --frames N     measured frames of play (default 900)\n"
                 "  --seconds N    seconds each still screen is measured (default 10)\n"
                 "  --rounds N     rounds of the still screens' figures, taken in turns (default 3)\n"
                 "  --program FILE the game launched for the start-up and still-screen figures\n"
                 "  --no-x11       no second start-up pass on a private Xvfb server; the still screens\n"
                 "                 on the video driver SDL picks\n");
    return 2;
  }
  TempFolder many;
  // Rasterised art is kept between launches in the user's cache folder: here, one of the run's own.
  setenv("XDG_CACHE_HOME", (many.path / "cache").c_str(), 1);
  const fs::path manyAssets = many.path / "assets";
  if ((settings.start || settings.walk) &&
      !MakeAssetsWithLevels(engine::Application::assetsFolder(), manyAssets, kManyLevels)) {
    std::fprintf(stderr, "app_bench: no cards in %s\n", engine::Application::assetsFolder().c_str());
    return 1;
  }
  bool ok = true;
  if (settings.start) {
    ok = BenchStartUp(settings, {}, manyAssets.string()) && ok;
    if (settings.x11 && !std::getenv("DISPLAY")) {
      Xvfb x;
      if (x.Start()) {
        std::printf("\n");
        ok = BenchStartUp(settings, {{"DISPLAY", x.display}, {"SDL_VIDEODRIVER", "x11"}}, manyAssets.string()) && ok;
      } else {
        std::printf("(no Xvfb: no X11 figures)\n");
      }
    }
  }
  if (settings.walk) ok = BenchWalk(settings, manyAssets.string()) && ok;
  if (settings.play) ok = BenchPlay(settings) && ok;
  if (settings.idle) {
    // On a window of an X server (offscreen, presenting a frame costs next to nothing): the
    // display there is, else a private Xvfb server.
    Xvfb x;
    if (std::getenv("DISPLAY") || !settings.x11)
      ok = BenchIdle(settings, {}) && ok;
    else if (x.Start())
      ok = BenchIdle(settings, {{"DISPLAY", x.display}, {"SDL_VIDEODRIVER", "x11"}}) && ok;
    else
      std::printf("(no display and no Xvfb: no still-screen figures)\n");
  }
  PrintTable();
  return ok ? 0 : 1;
}
