#pragma once
// The Android side as the game reaches it: the app's plug-in (prompt, toast, alert), the system
// toast, the package manager, the platform version, the current activity and intents. One
// backend serves at a time: the desktop one unless another has been set (tests set a recording
// one).
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace android {

// A reference to a Java object or class; 0 is null.
struct JavaObject {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const JavaObject&) const = default;
};

// A Java call that threw.
class JavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Intent actions and extras by their Android names.
inline constexpr const char* kActionView = "android.intent.action.VIEW";
inline constexpr const char* kActionEdit = "android.intent.action.EDIT";
inline constexpr const char* kActionSend = "android.intent.action.SEND";
inline constexpr const char* kExtraSubject = "android.intent.extra.SUBJECT";
inline constexpr const char* kExtraText = "android.intent.extra.TEXT";

struct Intent {
  std::string action;   // e.g. "android.intent.action.VIEW", "android.intent.action.SEND"
  std::string data;     // a URI, or empty
  std::string package;  // the app that should handle it; empty: any
  std::string type;     // a MIME type, or empty
  std::vector<std::pair<std::string, std::string>> extras;
  std::string chooserTitle;  // not empty: offered through the share sheet under this title
};

// Build settings the game and the plug-in share, and the host's family.
struct Settings {
  std::string pluginName = "com.qelno.lumvero.plugin.AndroidHelper";
  std::string receiverObjectName = "AndroidReceiver";
  bool windowsFamily = false;  // the host counts as a Windows system: no Android calls are made
  // The apps (by package) the desktop stand-in counts as installed, besides its own list. Read
  // once from LUMVERO_INSTALLED_APPS (package names split by commas or spaces) when first used.
  std::set<std::string> installedApps;
  // Where the desktop share sheet's "copy" puts its text (the front end sets the system's
  // clipboard); unset, the text is only kept by the backend.
  std::function<void(const std::string&)> clipboardWriter;
};
Settings& settings();
// Package names split by commas or white space, as LUMVERO_INSTALLED_APPS holds them.
std::set<std::string> ParsePackageList(const std::string& text);

// android.widget.Toast's durations.
inline constexpr int kLengthShort = 0;
inline constexpr int kLengthLong = 1;

// How the plug-in answers a prompt: "<code>>|<<text>" to the receiver object's OnMessageReceived.
inline constexpr const char* kAnswerSeparator = ">|<";
inline constexpr const char* kAnswerMethod = "OnMessageReceived";
std::string AnswerMessage(int requestCode, const std::string& text);
// Queues the answer as an engine message to the object named by settings().receiverObjectName.
void SendAnswer(int requestCode, const std::string& text);

class Backend {
 public:
  virtual ~Backend() = default;

  // The engine's current activity.
  virtual JavaObject currentActivity() = 0;

  // The app's plug-in: its helper class by name (throws when there is none) and the object its
  // static getInstance() returns.
  virtual JavaObject FindClass(const std::string& className) = 0;
  virtual JavaObject GetPluginInstance(JavaObject pluginClass) = 0;
  virtual void ShowPromptBox(JavaObject plugin, JavaObject activity, const std::string& title,
                             const std::string& message, int requestCode, const std::string& positiveButtonText,
                             const std::string& negativeButtonText) = 0;
  virtual void ShowToast(JavaObject plugin, JavaObject activity, const std::string& message, int length) = 0;
  virtual void ShowAlert(JavaObject plugin, JavaObject activity, const std::string& title,
                         const std::string& message) = 0;

  // android.widget.Toast: the static LENGTH_LONG, makeText (null when no toast comes back), show.
  virtual int ToastLengthLong() = 0;
  virtual JavaObject MakeText(JavaObject activity, const std::string& text, int duration) = 0;
  virtual void Show(JavaObject toast) = 0;

  // The activity's package manager and its launch-intent lookup (null: the app is not installed).
  virtual JavaObject GetPackageManager(JavaObject activity) = 0;
  virtual JavaObject GetLaunchIntentForPackage(JavaObject packageManager, const std::string& packageName) = 0;

  // android.os.Build$VERSION.SDK_INT; throws when it cannot be read.
  virtual int SdkInt() = 0;

  virtual void StartActivity(JavaObject activity, const Intent& intent) = 0;
};

// The backend in use.
Backend& backend();
// Replaces the backend; nullptr goes back to a fresh desktop one. Handles of the old one are void.
void SetBackend(std::unique_ptr<Backend> replacement);

}  // namespace android
