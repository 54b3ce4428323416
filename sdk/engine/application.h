#pragma once
// Application: the host around the game: data folder, frame rate, reachability, URL opener,
// quit and pause.
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
 public:
  static int targetFrameRate;  // -1: the host's default

  // Where the preferences and other saves live: $XDG_DATA_HOME/lumvero (or ~/.local/share/lumvero)
  // unless set.
  static std::string dataFolder();
  static void SetDataFolder(const std::string& folder);  // closes open stores
  // leave runs whenever the data folder is about to change (a store closes its files there).
  static void OnLeavingDataFolder(std::function<void()> leave);

  // The "assets" folder that holds cards, art and sound.
  static std::string assetsFolder();
  static void SetAssetsFolder(const std::string& folder);

  // Reachability is a setting of the host: desktop: --offline, or no network interface up.
  static NetworkReachability internetReachability();
  static void SetReachabilityOverride(bool reachable);
  static void ClearReachabilityOverride();

  static std::string version;  // the app version, "1.0"

  // Opens http, https and market-app addresses with the desktop's opener (no shell); logs and
  // refuses anything else. Tests replace the opener.
  static void OpenURL(const std::string& url);
  static void SetUrlOpener(std::function<void(const std::string&)> opener);  // nullptr: the desktop's
  // An opener that could not open its address says so here (from any thread); the game takes
  // the news once, to tell the player.
  static void ReportOpenFailure();
  static bool TakeOpenFailure();

  static void Quit();
  static bool quitRequested();
  static void ResetQuit();

  static bool isPaused();
  // Pauses or resumes the game: every component hears OnApplicationPause.
  static void SetPaused(bool paused);
};

// Device information.
class SystemInfo {
 public:
  // A random UUID made once and kept in the data folder.
  static std::string deviceUniqueIdentifier();
  static std::string deviceModel();
  static std::string deviceName();
  static std::string operatingSystem();
  static std::string processorType();
};

}  // namespace engine
