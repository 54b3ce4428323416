#pragma once
// AndroidHelper: the app's Java plug-in as the game calls it: prompt dialogs whose answers come
// back through the AndroidReceiver, plug-in toasts and alerts. One shared instance per run.
#include <functional>
#include <memory>
#include <string>

#include "sdk/android/backend.h"

namespace lumvero {

class AndroidReceiver;

// Passed to the plug-in's toast as its integer value.
enum class ToastLength { LengthShort = 0, LengthLong = 1 };

class AndroidHelper {
 public:
  using Callback = std::function<void(const std::string&)>;

  // Made on first read: takes the plug-in's class and receiver names from the build settings and,
  // when no AndroidReceiver is loaded, makes the receiver object that survives scene loads.
  static AndroidHelper& Instance();
  // Ends the instance with the world it was made for (a restart of the engine, a new backend).
  static void DestroyInstance();

  std::string pluginName;
  std::string gameObjectName;

  // The plug-in's class and the object its getInstance() gives, each looked up once.
  android::JavaObject PluginClass();
  android::JavaObject PluginInstance();
  // The current activity, read afresh at each call.
  android::JavaObject GetApplicationContext() const;

  // Shows a dialog with a text field; the answer reaches callback through the receiver. On a
  // Windows host the message is logged instead and nothing is registered.
  void ShowPromptBox(const std::string& title, const std::string& message, Callback callback, int requestCode,
                     const std::string& positiveButtonText, const std::string& negativeButtonText);
  void ShowPromptBox(const std::string& title, const std::string& message, Callback callback, int requestCode);
  void ShowToast(const std::string& message, ToastLength length);
  void ShowAlert(const std::string& title, const std::string& message);

 private:
  AndroidHelper();
  // The loaded receiver; made as at creation when there is none.
  AndroidReceiver* Receiver();

  android::JavaObject pluginClass_;
  android::JavaObject pluginInstance_;
  static std::unique_ptr<AndroidHelper> instance_;
};

}  // namespace lumvero
