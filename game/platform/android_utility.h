#pragma once
// AndroidUtility: the system services the game reaches directly: toasts, whether an app is
// installed, the platform's API level, starting an intent.
#include <string>

namespace android {
struct Intent;
}

namespace lumvero {

class AndroidUtility {
 public:
  // A long system toast; on a Windows host the message is logged instead. Shows nothing when
  // Android gives back no toast.
  static void ShowToast(const std::string& message);
  // The no-internet toast in the language stored under "language" (Azerbaijani when unknown).
  static void ShowNoInternetToast();
  // Whether the package has a launch intent; false when the lookup fails.
  static bool CheckAppInstallation(const std::string& bundleId);
  // The Android API level; 20 when it cannot be read.
  static int GetSdkInt();
  // Starts the intent from the current activity; when Java refuses it, logs the warning
  // "<failure>: <reason>" and returns false.
  static bool StartIntent(const android::Intent& intent, const std::string& failure);
};

}  // namespace lumvero
