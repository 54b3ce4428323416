#pragma once
// DesktopBackend: Android as the desktop plays it. Toasts, prompts and alerts become overlays
// that the front end draws from the model kept here, and answers through the methods below;
// every one is also logged. Toasts show one after another, timed on game time. A share intent
// waits as a share sheet for the game's own dialog; an intent for an app counted as installed
// (its own list or the installed-apps setting) opens its address with the URL opener.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sdk/android/backend.h"

namespace android {

class DesktopBackend : public Backend {
 public:
  struct Toast {
    std::string text;
    double shownAt = 0;    // game seconds
    double expiresAt = 0;
  };
  struct Prompt {
    int requestCode = 0;
    std::string title, message, positiveButtonText, negativeButtonText;
  };
  struct Alert {
    std::string title, message;
  };
  struct ShareSheet {
    std::string title, subject, text;
  };

  static constexpr double kShortSeconds = 2.0;
  static constexpr double kLongSeconds = 3.5;

  // What the desktop reports as its API level, and the apps it counts as installed.
  int sdkInt = 30;
  std::set<std::string> installedPackages;

  // The toasts on screen now.
  std::vector<Toast> visibleToasts() const;
  // The open dialogs, the newest on top; nullptr when none is open.
  const Prompt* prompt() const { return prompts_.empty() ? nullptr : &prompts_.back(); }
  const Alert* alert() const { return alerts_.empty() ? nullptr : &alerts_.back(); }
  // The intents started so far, oldest first.
  const std::vector<Intent>& startedIntents() const { return intents_; }
  // Whether the package counts as installed here.
  bool IsInstalled(const std::string& packageName) const;

  // The share sheet asked for last and not taken yet; taking it clears it.
  std::optional<ShareSheet> TakeShareSheet();
  // The share sheet's "copy": keeps the text and hands it to the clipboard writer, if one is set.
  void SetClipboardText(const std::string& text);
  const std::string& clipboardText() const { return clipboard_; }

  // The front end's answers: the positive button with the field's text sends the answer message;
  // the negative one closes the prompt without an answer.
  void AcceptPrompt(const std::string& text);
  void CancelPrompt();
  void DismissAlert();

  JavaObject currentActivity() override;
  JavaObject FindClass(const std::string& className) override;
  JavaObject GetPluginInstance(JavaObject pluginClass) override;
  void ShowPromptBox(JavaObject plugin, JavaObject activity, const std::string& title, const std::string& message,
                     int requestCode, const std::string& positiveButtonText,
                     const std::string& negativeButtonText) override;
  void ShowToast(JavaObject plugin, JavaObject activity, const std::string& message, int length) override;
  void ShowAlert(JavaObject plugin, JavaObject activity, const std::string& title, const std::string& message) override;
  int ToastLengthLong() override { return kLengthLong; }
  JavaObject MakeText(JavaObject activity, const std::string& text, int duration) override;
  void Show(JavaObject toast) override;
  JavaObject GetPackageManager(JavaObject activity) override;
  JavaObject GetLaunchIntentForPackage(JavaObject packageManager, const std::string& packageName) override;
  int SdkInt() override { return sdkInt; }
  void StartActivity(JavaObject activity, const Intent& intent) override;

 private:
  enum : std::uint64_t { kActivity = 1, kPluginClass, kPlugin, kPackageManager, kLaunchIntent, kFirstToast };
  struct MadeToast {
    std::uint64_t id;
    std::string text;
    int duration;
  };
  void Queue(const std::string& text, int length);

  std::vector<Toast> toasts_;
  std::vector<MadeToast> made_;
  std::uint64_t nextToast_ = kFirstToast;
  std::vector<Prompt> prompts_;
  std::vector<Alert> alerts_;
  std::vector<Intent> intents_;
  std::optional<ShareSheet> shareSheet_;
  std::string clipboard_;
};

}  // namespace android
