#include "game/platform/android_utility.h"

#include "sdk/android/backend.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/text_bounds.h"
#include "sdk/l10n/localization_manager.h"

namespace lumvero {

namespace {
constexpr int kSdkIntWhenUnknown = 20;
}  // namespace

void AndroidUtility::ShowToast(const std::string& text) {
  // Service replies are shown as they come: bound them before anything lays them out.
  const std::string message = engine::BoundText(text, engine::kToastChars, engine::kToastLines);
  // Comes before the backend is used, so this path makes no Java call.
  if (android::settings().windowsFamily) {
    engine::Debug::Log(message);
    return;
  }
  android::Backend& java = android::backend();
  try {
    android::JavaObject toast = java.MakeText(java.currentActivity(), message, java.ToastLengthLong());
    if (toast) java.Show(toast);
  } catch (const android::JavaException& ex) {
    engine::Debug::LogWarning(std::string("Toast failed: ") + ex.what());
  }
}

void AndroidUtility::ShowNoInternetToast() { ShowToast(l10n::LocalizationManager::GetTranslation("no_internet")); }

bool AndroidUtility::CheckAppInstallation(const std::string& bundleId) {
  android::Backend& java = android::backend();
  try {
    android::JavaObject packageManager = java.GetPackageManager(java.currentActivity());
    // The handle is tested, not used: an installed package that has nothing to launch counts as
    // not installed.
    return static_cast<bool>(java.GetLaunchIntentForPackage(packageManager, bundleId));
  } catch (const android::JavaException& ex) {
    engine::Debug::LogWarning(std::string("Launch intent lookup failed: ") + ex.what());
    return false;
  }
}

int AndroidUtility::GetSdkInt() {
  try {
    return android::backend().SdkInt();
  } catch (const android::JavaException&) {
    // Nothing is logged here, and a caller cannot tell this fallback from a real level 20.
    return kSdkIntWhenUnknown;
  }
}

bool AndroidUtility::StartIntent(const android::Intent& intent, const std::string& failure) {
  android::Backend& java = android::backend();
  try {
    java.StartActivity(java.currentActivity(), intent);
    return true;
  } catch (const android::JavaException& ex) {
    engine::Debug::LogWarning(failure + ": " + ex.what());
    return false;
  }
}

}  // namespace lumvero
