#include "sdk/engine/application.h"

#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/reachability.h"
#include "sdk/engine/text_bounds.h"
#include "sdk/engine/threads.h"

// POSIX leaves this declaration to the program; the spawned opener inherits this environment.
extern char** environ;

namespace engine {

int Application::targetFrameRate = -1;
std::string Application::version = "1.0";

namespace {

namespace fs = std::filesystem;

std::string g_dataFolder;
std::string g_assetsFolder;
// Three states: empty means ask the system, while true or false replaces its answer.
std::optional<bool> g_reachable;
std::function<void(const std::string&)> g_opener;
bool g_quit = false;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Falls back from HOME to the user database, and then to the working directory, so the result is
// not empty unless the database entry itself is.
std::string HomeFolder() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

std::string Lower(std::string s) {
  // Taken as unsigned char because tolower is undefined for negative values, which bytes above
  // 0x7F would be where char is signed.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

constexpr std::size_t kLongestAddress = 2048;

// Code points that make an address read otherwise than it goes: spaces of every kind, bidi
// controls (U+202E turns "moc.live" around), zero-width and other invisible characters.
bool IsDeceptive(char32_t c) {
  return c == 0x20 || c == 0xA0 || c == 0xAD || c == 0x061C || c == 0x1680 || c == 0x180E ||
         (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x206F) ||
         c == 0x3000 || c == 0xFEFF || (c >= 0xFFF0 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE007F) ||
         c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// The code points of well-formed UTF-8; nullopt for malformed text.
std::optional<std::u32string> DecodeStrict(const std::string& text) {
  // The decoding below depends on this check: it reads continuation bytes without testing that
  // they exist or are well formed.
  if (!IsValidUtf8(text)) return std::nullopt;
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Masks off the length bits of the lead byte; each further byte then adds six bits. For C3 A9,
    // 0x03 shifted by six and joined with 0x29 gives U+00E9.
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out += c;
    i += static_cast<std::size_t>(length);
  }
  return out;
}

// Why the host[:port] of a web address is not one to open; empty when it is.
std::string HostRefusal(const std::string& authority) {
  if (authority.empty()) return "it names no host";
  // Text before an '@' can look like the host, while the connection goes to whatever follows it.
  if (authority.find('@') != std::string::npos) return "it carries a user name before its host";
  std::string host = authority;
  // Splits at the last colon, so a bracketed IPv6 address is refused too: "[::1]" yields the port
  // "1]", and "[::1]:80" leaves brackets in the host.
  if (const auto colon = authority.rfind(':'); colon != std::string::npos) {
    const std::string port = authority.substr(colon + 1);
    host = authority.substr(0, colon);
    // Length and digits are tested before stoi, which therefore sees at most 99999 and cannot
    // throw.
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](unsigned char c) {
          return std::isdigit(c);
        }) || std::stoi(port) == 0 || std::stoi(port) > 65535)
      return "its port is not a number from 1 to 65535";
  }
  if (host.empty()) return "it names no host";
  if (host.size() > 253) return "its host name is too long";
  // Letters, digits and dashes in dot-separated labels; a host in other scripts comes in its
  // ASCII (punycode) form.
  std::size_t start = 0;
  // The comparison includes the end of the string, so "a." yields a last, empty label and is
  // refused, just as "a..b" is. Dotted IPv4 addresses pass, since labels may be all digits.
  while (start <= host.size()) {
    std::size_t end = host.find('.', start);
    if (end == std::string::npos) end = host.size();
    const std::string label = host.substr(start, end - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-' ||
        !std::all_of(label.begin(), label.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; }))
      return "its host is not a plain host name";
    start = end + 1;
  }
  return "";
}

// Why an address is not opened; empty when it may be.
std::string RefusalOf(const std::string& url) {
  static const std::array<const char*, 7> kSchemes = {"http", "https", "market", "bazaar", "myket", "charkhoneh", "iranapps"};
  // Tested first, which bounds the work of the checks that follow.
  if (url.size() > kLongestAddress) return "it is longer than " + std::to_string(kLongestAddress) + " bytes";
  const auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return "it has no scheme";
  // Lower-cased for the comparison alone; the address itself is passed on as written.
  const std::string scheme = Lower(url.substr(0, colon));
  if (std::find(kSchemes.begin(), kSchemes.end(), scheme) == kSchemes.end())
    return "only http, https and market addresses are opened";
  const std::optional<std::u32string> letters = DecodeStrict(url);
  if (!letters) return "it is not UTF-8";
  // IsDeceptive covers control characters as well, so this narrower test has to come first for the
  // log to name the more exact reason.
  if (std::any_of(letters->begin(), letters->end(), [](char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }))
    return "it holds control characters";
  if (std::any_of(letters->begin(), letters->end(), IsDeceptive))
    return "it holds spaces or invisible or direction characters";
  // Browsers commonly read a backslash as a slash, and could then pick another host than the one
  // checked below.
  if (url.find('\\') != std::string::npos) return "it holds a backslash";
  if (scheme == "http" || scheme == "https") {
    if (url.compare(colon, 3, "://") != 0) return "it names no host";
    const std::size_t hostStart = colon + 3;
    // The host part ends at the first slash, question mark or hash. With none of them,
    // find_first_of returns npos, which min turns into the end of the text.
    const std::size_t hostEnd = std::min(url.find_first_of("/?#", hostStart), url.size());
    return HostRefusal(url.substr(hostStart, hostEnd - hostStart));
  }
  // Market addresses are not checked for a host; they just need something after the colon.
  if (url.size() == colon + 1) return "it names no page";
  return "";
}

// The address as it can safely stand in a log line: control, invisible and direction characters
// become '?', malformed bytes U+FFFD, and a long one is cut.
std::string Printable(const std::string& url) {
  // A UTF-8 character takes at most four bytes, so this first cut leaves at least 300 characters
  // of well-formed text, however long the input is.
  const std::string bounded = BoundText(url.substr(0, 4 * 300), 300, 1000);
  std::string out;
  for (std::size_t i = 0; i < bounded.size();) {
    const auto lead = static_cast<unsigned char>(bounded[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::string piece = bounded.substr(i, length);
    const std::optional<std::u32string> c = DecodeStrict(piece);
    // A plain space counts as deceptive but is kept, as it does no harm to a log line.
    out += c && c->size() == 1 && IsDeceptive((*c)[0]) && (*c)[0] != ' ' ? std::string("?") : piece;
    i += length;
  }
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
    Application::ReportOpenFailure();
    return;
  }
  RunWorker([pid] {
    // Checked now and then rather than awaited, so that an engine that is leaving need not wait
    // for an opener that stays (the child is then left to the system).
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 || (ended < 0 && errno == EINTR)) {
      if (WorkersStopping()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // xdg-open without a browser (or any other failure of it) ends with a status other than 0.
    if (ended < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) Application::ReportOpenFailure();
  });
}

}  // namespace

// Worked out and created again on each call, so a folder deleted meanwhile comes back. If it
// cannot be created, the error is logged and the path is returned all the same, so callers must
// still expect file operations in it to fail.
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

namespace {
std::vector<std::function<void()>>& FolderLeavers() {
  static std::vector<std::function<void()>> leavers;
  return leavers;
}
}  // namespace

void Application::SetDataFolder(const std::string& folder) {
  for (const auto& leave : FolderLeavers()) leave();
  g_dataFolder = folder;
}

void Application::OnLeavingDataFolder(std::function<void()> leave) { FolderLeavers().push_back(std::move(leave)); }

// The first source that is set wins: the program's own choice, the environment, the built-in
// folder, then a relative "assets". Just the built-in one is tested for existence.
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
  return SystemSaysOnline() ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Application::SetReachabilityOverride(bool reachable) { g_reachable = reachable; }
void Application::ClearReachabilityOverride() { g_reachable.reset(); }

// The check comes before the choice of opener, so a replacement opener also receives just the
// addresses that passed.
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

// An empty function brings the desktop opener back.
void Application::SetUrlOpener(std::function<void(const std::string&)> opener) { g_opener = std::move(opener); }

namespace {
std::atomic<bool> g_openFailed{false};
}  // namespace

void Application::ReportOpenFailure() { g_openFailed = true; }
bool Application::TakeOpenFailure() { return g_openFailed.exchange(false); }

// The flag stays raised until ResetQuit, so a later reader still sees the request.
void Application::Quit() { g_quit = true; }
bool Application::quitRequested() { return g_quit; }
void Application::ResetQuit() { g_quit = false; }

bool Application::isPaused() { return Engine::Get().paused(); }
void Application::SetPaused(bool paused) { Engine::Get().SetPaused(paused); }

}  // namespace engine
