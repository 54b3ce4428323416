#include "sdk/android/recording_backend.h"

namespace android {

// Returns copies in call order, which stay usable after ClearCalls or further calls.
std::vector<RecordingBackend::Call> RecordingBackend::CallsTo(const std::string& method) const {
  std::vector<Call> out;
  for (const Call& c : calls_)
    if (c.method == method) out.push_back(c);
  return out;
}

std::string RecordingBackend::Name(JavaObject o) const {
  if (!o) return "null";
  return o.id == kActivity ? "activity" : "#" + std::to_string(o.id);
}

// The counter starts at the activity's id, 1, so the first object made is "#2" and none is
// mistaken for the activity.
JavaObject RecordingBackend::Make() { return Returning({++lastId_}); }

// Writes to the newest entry, so the caller must have recorded its own call just before. The check
// covers an empty log, where back() would be undefined.
JavaObject RecordingBackend::Returning(JavaObject o) {
  if (!calls_.empty()) calls_.back().result = Name(o);
  return o;
}

JavaObject RecordingBackend::currentActivity() { return {kActivity}; }

JavaObject RecordingBackend::FindClass(const std::string& className) {
  // Recorded before the throw, so a failed lookup still shows in the log, with an empty result.
  Record("Class.forName", {className});
  if (pluginMissing) throw JavaException("ClassNotFoundException: " + className);
  return Make();
}

JavaObject RecordingBackend::GetPluginInstance(JavaObject pluginClass) {
  Record("plugin.getInstance", {Name(pluginClass)});
  return Make();
}

void RecordingBackend::ShowPromptBox(JavaObject plugin, JavaObject activity, const std::string& title,
                                     const std::string& message, int requestCode,
                                     const std::string& positiveButtonText, const std::string& negativeButtonText) {
  Record("plugin.ShowPromptBox", {Name(plugin), Name(activity), title, message, std::to_string(requestCode),
                                  positiveButtonText, negativeButtonText});
}

void RecordingBackend::ShowToast(JavaObject plugin, JavaObject activity, const std::string& message, int length) {
  Record("plugin.ShowToast", {Name(plugin), Name(activity), message, std::to_string(length)});
}

void RecordingBackend::ShowAlert(JavaObject plugin, JavaObject activity, const std::string& title,
                                 const std::string& message) {
  Record("plugin.ShowAlert", {Name(plugin), Name(activity), title, message});
}

int RecordingBackend::ToastLengthLong() {
  Record("Toast.LENGTH_LONG", {});
  return kLengthLong;
}

JavaObject RecordingBackend::MakeText(JavaObject activity, const std::string& text, int duration) {
  Record("Toast.makeText", {Name(activity), text, std::to_string(duration)});
  // A missing toast is logged with the result "null", unlike a call that threw, whose result stays
  // empty.
  return noToastObject ? Returning({}) : Make();
}

void RecordingBackend::Show(JavaObject toast) { Record("toast.show", {Name(toast)}); }

JavaObject RecordingBackend::GetPackageManager(JavaObject activity) {
  Record("activity.getPackageManager", {Name(activity)});
  if (packageManagerFails) throw JavaException("getPackageManager failed");
  return Make();
}

JavaObject RecordingBackend::GetLaunchIntentForPackage(JavaObject packageManager, const std::string& packageName) {
  Record("packageManager.getLaunchIntentForPackage", {Name(packageManager), packageName});
  if (launchIntentLookupFails) throw JavaException("getLaunchIntentForPackage failed");
  return installedPackages.count(packageName) ? Make() : Returning({});
}

int RecordingBackend::SdkInt() {
  Record("Build$VERSION.SDK_INT", {});
  if (sdkIntUnreadable) throw JavaException("NoSuchFieldError: SDK_INT");
  return sdkInt;
}

void RecordingBackend::StartActivity(JavaObject activity, const Intent& intent) {
  Record("activity.startActivity", {Name(activity), intent.action, intent.data});
  if (startActivityFails) throw JavaException("ActivityNotFoundException: " + intent.action);
  intents_.push_back(intent);
}

}  // namespace android
