#pragma once
// RecordingBackend: an Android for tests. It records every call with its arguments as text
// (the current activity reads "activity", other Java objects "#<id>") and can fail on purpose.
#include <set>
#include <string>
#include <vector>

#include "sdk/android/backend.h"

namespace android {

class RecordingBackend : public Backend {
 public:
  struct Call {
    std::string method;  // e.g. "plugin.ShowPromptBox", "Toast.makeText", "toast.show"
    std::vector<std::string> args;
    std::string result;  // the Java object handed back, if any
  };

  int sdkInt = 28;
  std::set<std::string> installedPackages;
  // Failures on purpose.
  bool noToastObject = false;            // makeText gives back no toast
  bool packageManagerFails = false;      // getPackageManager throws
  bool launchIntentLookupFails = false;  // getLaunchIntentForPackage throws
  bool sdkIntUnreadable = false;         // reading SDK_INT throws
  bool pluginMissing = false;            // the plug-in's class is not found
  bool startActivityFails = false;       // startActivity throws

  const std::vector<Call>& calls() const { return calls_; }
  std::vector<Call> CallsTo(const std::string& method) const;
  void ClearCalls() { calls_.clear(); }
  const std::vector<Intent>& startedIntents() const { return intents_; }

  JavaObject currentActivity() override;
  JavaObject FindClass(const std::string& className) override;
  JavaObject GetPluginInstance(JavaObject pluginClass) override;
  void ShowPromptBox(JavaObject plugin, JavaObject activity, const std::string& title, const std::string& message,
                     int requestCode, const std::string& positiveButtonText,
                     const std::string& negativeButtonText) override;
  void ShowToast(JavaObject plugin, JavaObject activity, const std::string& message, int length) override;
  void ShowAlert(JavaObject plugin, JavaObject activity, const std::string& title, const std::string& message) override;
  int ToastLengthLong() override;
  JavaObject MakeText(JavaObject activity, const std::string& text, int duration) override;
  void Show(JavaObject toast) override;
  JavaObject GetPackageManager(JavaObject activity) override;
  JavaObject GetLaunchIntentForPackage(JavaObject packageManager, const std::string& packageName) override;
  int SdkInt() override;
  void StartActivity(JavaObject activity, const Intent& intent) override;

 private:
  static constexpr std::uint64_t kActivity = 1;
  // A fresh object, noted as the result of the last call.
  JavaObject Make();
  JavaObject Returning(JavaObject o);
  std::string Name(JavaObject o) const;
  void Record(std::string method, std::vector<std::string> args) { calls_.push_back({std::move(method), std::move(args), ""}); }

  std::vector<Call> calls_;
  std::vector<Intent> intents_;
  std::uint64_t lastId_ = kActivity;
};

}  // namespace android
