#include "sdk/engine/application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "sdk/engine/engine.h"
#include "sdk/engine/log.h"
#include "sdk/engine/prefs.h"

extern char** environ;

namespace engine {

int Application::targetFrameRate = -1;
std::string Application::version = "1.0";

namespace {

namespace fs = std::filesystem;

std::string g_dataFolder;
std::string g_assetsFolder;
std::optional<bool> g_reachable;
std::function<void(const std::string&)> g_opener;
bool g_quit = false;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string HomeFolder() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Why an address is not opened; empty when it may be.
std::string RefusalOf(const std::string& url) {
  static const std::array<const char*, 5> kSchemes = {"http", "https", "market", "bazaar", "myket"};
  const auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return "it has no scheme";
  const std::string scheme = Lower(url.substr(0, colon));
  if (std::find(kSchemes.begin(), kSchemes.end(), scheme) == kSchemes.end())
    return "only http, https and market addresses are opened";
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
    return "it holds control characters";
  if ((scheme == "http" || scheme == "https") && (url.compare(colon, 3, "://") != 0 || url.size() == colon + 3))
    return "it names no host";
  return "";
}

// The address as it can safely stand in a log line.
std::string Printable(const std::string& url) {
  std::string out;
  for (unsigned char c : url) out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
  return out;
}

// Starts the desktop's opener with the address as its one argument; reaps it when it ends.
void OpenWithDesktop(const std::string& url) {
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ); err != 0) {
    Debug::LogError("cannot start " + program + " for " + Printable(url) + ": " + std::strerror(err));
    return;
  }
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

std::string Application::dataFolder() {
  std::string folder = g_dataFolder;
  if (folder.empty()) {
    const std::string xdg = Env("XDG_DATA_HOME");
    // Relative values are to be ignored, as the XDG base directory rules say.
    folder = (!xdg.empty() && xdg.front() == '/') ? xdg + "/lumvero" : HomeFolder() + "/.local/share/lumvero";
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) Debug::LogError("cannot create the data folder " + folder + ": " + ec.message());
  return folder;
}

void Application::SetDataFolder(const std::string& folder) {
  PlayerPrefs::Close();
  g_dataFolder = folder;
}

std::string Application::assetsFolder() {
  if (!g_assetsFolder.empty()) return g_assetsFolder;
  if (std::string env = Env("LUMVERO_ASSETS"); !env.empty()) return env;
#ifdef LUMVERO_DEFAULT_ASSETS
  std::error_code ec;
  if (fs::is_directory(LUMVERO_DEFAULT_ASSETS, ec)) return LUMVERO_DEFAULT_ASSETS;
#endif
  return "assets";
}

void Application::SetAssetsFolder(const std::string& folder) { g_assetsFolder = folder; }

NetworkReachability Application::internetReachability() {
  if (g_reachable)
    return *g_reachable ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool up = false;
  for (const ifaddrs* a = list; a && !up; a = a->ifa_next) {
    const unsigned flags = a->ifa_flags;
    const bool addressed = a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6);
    up = addressed && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Application::SetReachabilityOverride(bool reachable) { g_reachable = reachable; }
void Application::ClearReachabilityOverride() { g_reachable.reset(); }

void Application::OpenURL(const std::string& url) {
  if (std::string why = RefusalOf(url); !why.empty()) {
    Debug::LogWarning("OpenURL refused \"" + Printable(url) + "\": " + why);
    return;
  }
  if (g_opener)
    g_opener(url);
  else
    OpenWithDesktop(url);
}

void Application::SetUrlOpener(std::function<void(const std::string&)> opener) { g_opener = std::move(opener); }

void Application::Quit() { g_quit = true; }
bool Application::quitRequested() { return g_quit; }
void Application::ResetQuit() { g_quit = false; }

bool Application::isPaused() { return Engine::Get().paused(); }
void Application::SetPaused(bool paused) { Engine::Get().SetPaused(paused); }

}  // namespace engine
