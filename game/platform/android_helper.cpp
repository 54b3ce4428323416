#include "game/platform/android_helper.h"

#include "game/platform/android_receiver.h"
#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/core/scene.h"
#include "sdk/engine/text_bounds.h"

namespace lumvero {

namespace {
std::string Title(const std::string& t) { return engine::BoundText(t, engine::kTitleChars, engine::kTitleLines); }
std::string Message(const std::string& t) { return engine::BoundText(t, engine::kMessageChars, engine::kMessageLines); }
std::string ButtonText(const std::string& t) { return engine::BoundText(t, engine::kButtonChars, engine::kButtonLines); }
}  // namespace

std::unique_ptr<AndroidHelper> AndroidHelper::instance_;

AndroidHelper& AndroidHelper::Instance() {
  if (!instance_) {
    instance_.reset(new AndroidHelper());
    // The result is ignored: a null here is no failure, since each prompt asks for the receiver
    // again.
    instance_->Receiver();
  }
  return *instance_;
}

// Drops the kept Java handles too, so the next Instance() reads the settings and looks them up
// again. The receiver is a scene object and is not destroyed here.
void AndroidHelper::DestroyInstance() { instance_.reset(); }

AndroidHelper::AndroidHelper()
    : pluginName(android::settings().pluginName), gameObjectName(android::settings().receiverObjectName) {}

AndroidReceiver* AndroidHelper::Receiver() {
  // A loaded receiver is reused because it holds the callbacks already registered; a second one
  // would start with an empty list.
  if (auto* found = engine::FindObjectOfType<AndroidReceiver>()) return found;
  // Before the engine has booted no object is made, so callers must be ready for null.
  if (!engine::Engine::Get().booted()) return nullptr;
  engine::GameObject& holder = engine::GameObject::Create(gameObjectName);
  auto& receiver = holder.AddComponent<AndroidReceiver>();
  // The receiver must outlive a scene change made while a dialog is still open, or the answer
  // would find no callback.
  engine::DontDestroyOnLoad(holder);
  return &receiver;
}

android::JavaObject AndroidHelper::PluginClass() {
  // Only a non-empty handle counts as found; after an empty result or an exception the next call
  // tries again.
  if (!pluginClass_) pluginClass_ = android::backend().FindClass(pluginName);
  return pluginClass_;
}

android::JavaObject AndroidHelper::PluginInstance() {
  if (!pluginInstance_) pluginInstance_ = android::backend().GetPluginInstance(PluginClass());
  return pluginInstance_;
}

android::JavaObject AndroidHelper::GetApplicationContext() const { return android::backend().currentActivity(); }

void AndroidHelper::ShowPromptBox(const std::string& title, const std::string& message, Callback callback,
                                  int requestCode, const std::string& positiveButtonText,
                                  const std::string& negativeButtonText) {
  // Tested before the receiver or Java is touched. The callback is not called on this path.
  if (android::settings().windowsFamily) {
    engine::Debug::Log(Message(message));
    return;
  }
  AndroidReceiver* receiver = Receiver();
  if (!receiver) {
    engine::Debug::LogError("No scene to hold the receiver of prompt " + std::to_string(requestCode));
    return;
  }
  // Registered before the dialog is shown, so that no answer can come in ahead of its callback.
  receiver->AddAction(requestCode, std::move(callback));
  // The plug-in lookups are evaluated inside the try as well, so a Java exception from them is
  // logged like one from the dialog itself.
  try {
    android::backend().ShowPromptBox(PluginInstance(), GetApplicationContext(), Title(title), Message(message),
                                     requestCode, ButtonText(positiveButtonText), ButtonText(negativeButtonText));
  } catch (const android::JavaException& ex) {
    engine::Debug::LogError(std::string("ShowPromptBox failed: ") + ex.what());
  }
}

void AndroidHelper::ShowPromptBox(const std::string& title, const std::string& message, Callback callback,
                                  int requestCode) {
  ShowPromptBox(title, message, std::move(callback), requestCode, "ok", "cancel");
}

void AndroidHelper::ShowToast(const std::string& message, ToastLength length) {
  try {
    android::backend().ShowToast(PluginInstance(), GetApplicationContext(),
                                 engine::BoundText(message, engine::kToastChars, engine::kToastLines),
                                 static_cast<int>(length));
  } catch (const android::JavaException& ex) {
    engine::Debug::LogError(std::string("ShowToast failed: ") + ex.what());
  }
}

// An alert reports nothing back, so it takes no request code and needs no receiver.
void AndroidHelper::ShowAlert(const std::string& title, const std::string& message) {
  try {
    android::backend().ShowAlert(PluginInstance(), GetApplicationContext(), Title(title), Message(message));
  } catch (const android::JavaException& ex) {
    engine::Debug::LogError(std::string("ShowAlert failed: ") + ex.what());
  }
}

}  // namespace lumvero
