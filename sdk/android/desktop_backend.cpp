#include "sdk/android/desktop_backend.h"

#include <algorithm>

#include "sdk/engine/application.h"
#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/log.h"

namespace android {

// The start counts and the end does not, so when one toast ends at 13.5 and the next starts at
// 13.5, just the second is returned.
std::vector<DesktopBackend::Toast> DesktopBackend::visibleToasts() const {
  std::vector<Toast> out;
  for (const Toast& t : toasts_)
    if (t.shownAt <= engine::Time::time && engine::Time::time < t.expiresAt) out.push_back(t);
  return out;
}

// Expired toasts are dropped first, so the last entry is the one that ends latest. At time 10 with
// an empty queue, a long toast runs from 10 to 13.5, and a short one queued right after it from
// 13.5 to 15.5.
void DesktopBackend::Queue(const std::string& text, int length) {
  const double now = engine::Time::time;
  std::erase_if(toasts_, [now](const Toast& t) { return t.expiresAt <= now; });
  // One toast at a time, as Android shows them: a new one waits for the last to go.
  const double start = toasts_.empty() ? now : std::max(now, toasts_.back().expiresAt);
  toasts_.push_back({text, start, start + (length == kLengthLong ? kLongSeconds : kShortSeconds)});
  engine::Debug::Log("Toast: " + text);
}

void DesktopBackend::AcceptPrompt(const std::string& text) {
  if (prompts_.empty()) return;
  // Copied out first, because pop_back destroys the prompt that holds the code.
  const int code = prompts_.back().requestCode;
  prompts_.pop_back();
  SendAnswer(code, text);
}

void DesktopBackend::CancelPrompt() {
  if (!prompts_.empty()) prompts_.pop_back();
}

void DesktopBackend::DismissAlert() {
  if (!alerts_.empty()) alerts_.pop_back();
}

JavaObject DesktopBackend::currentActivity() { return {kActivity}; }

JavaObject DesktopBackend::FindClass(const std::string& className) {
  if (className != settings().pluginName) throw JavaException("ClassNotFoundException: " + className);
  return {kPluginClass};
}

JavaObject DesktopBackend::GetPluginInstance(JavaObject pluginClass) {
  if (pluginClass.id != kPluginClass) throw JavaException("NoSuchMethodError: getInstance");
  return {kPlugin};
}

void DesktopBackend::ShowPromptBox(JavaObject, JavaObject, const std::string& title, const std::string& message,
                                   int requestCode, const std::string& positiveButtonText,
                                   const std::string& negativeButtonText) {
  prompts_.push_back({requestCode, title, message, positiveButtonText, negativeButtonText});
  engine::Debug::Log("Prompt: " + title + " / " + message);
}

void DesktopBackend::ShowToast(JavaObject, JavaObject, const std::string& message, int length) {
  Queue(message, length);
}

void DesktopBackend::ShowAlert(JavaObject, JavaObject, const std::string& title, const std::string& message) {
  alerts_.push_back({title, message});
  engine::Debug::Log("Alert: " + title + " / " + message);
}

JavaObject DesktopBackend::MakeText(JavaObject, const std::string& text, int duration) {
  // The entry and the returned handle share one id; the counter moves on in the return.
  made_.push_back({nextToast_, text, duration});
  return {nextToast_++};
}

void DesktopBackend::Show(JavaObject toast) {
  auto it = std::find_if(made_.begin(), made_.end(), [&](const MadeToast& m) { return m.id == toast.id; });
  // A null handle, or a toast already shown, has no entry here and is ignored.
  if (it == made_.end()) return;
  Queue(it->text, it->duration);
  made_.erase(it);
}

JavaObject DesktopBackend::GetPackageManager(JavaObject) { return {kPackageManager}; }

bool DesktopBackend::IsInstalled(const std::string& packageName) const {
  return installedPackages.count(packageName) > 0 || settings().installedApps.count(packageName) > 0;
}

JavaObject DesktopBackend::GetLaunchIntentForPackage(JavaObject, const std::string& packageName) {
  // Installed apps all share one handle, so it tells a caller no more than that the app is there.
  return IsInstalled(packageName) ? JavaObject{kLaunchIntent} : JavaObject{};
}

void DesktopBackend::StartActivity(JavaObject, const Intent& intent) {
  intents_.push_back(intent);
  engine::Debug::Log("Intent: " + intent.action + (intent.data.empty() ? "" : " " + intent.data));
  // A share intent ends here even if it also names a package and an address. A sheet not yet taken
  // is replaced, and an extra given twice keeps its last value.
  if (!intent.chooserTitle.empty()) {
    ShareSheet sheet{intent.chooserTitle, "", ""};
    for (const auto& [name, value] : intent.extras) {
      if (name == kExtraSubject) sheet.subject = value;
      if (name == kExtraText) sheet.text = value;
    }
    shareSheet_ = std::move(sheet);
    return;
  }
  // A market app counted as installed: its page opens the way the desktop opens addresses.
  if (!intent.package.empty() && !intent.data.empty()) {
    if (IsInstalled(intent.package))
      engine::Application::OpenURL(intent.data);
    else
      engine::Debug::LogWarning("No app handles " + intent.data + " in " + intent.package);
  }
}

std::optional<DesktopBackend::ShareSheet> DesktopBackend::TakeShareSheet() {
  std::optional<ShareSheet> taken = std::move(shareSheet_);
  // A moved-from optional still counts as holding a value, so without the reset the next call
  // would return an emptied sheet.
  shareSheet_.reset();
  return taken;
}

void DesktopBackend::SetClipboardText(const std::string& text) {
  clipboard_ = text;
  if (settings().clipboardWriter) settings().clipboardWriter(text);
}

}  // namespace android
