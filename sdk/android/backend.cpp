#include "sdk/android/backend.h"

#include "sdk/android/desktop_backend.h"
#include "sdk/engine/engine.h"

namespace android {

namespace {
std::unique_ptr<Backend>& Current() {
  static std::unique_ptr<Backend> current;
  return current;
}
}  // namespace

Settings& settings() {
  static Settings s;
  return s;
}

std::string AnswerMessage(int requestCode, const std::string& text) {
  return std::to_string(requestCode) + kAnswerSeparator + text;
}

void SendAnswer(int requestCode, const std::string& text) {
  engine::Engine::Get().SendMessage(settings().receiverObjectName, kAnswerMethod, AnswerMessage(requestCode, text));
}

Backend& backend() {
  auto& current = Current();
  if (!current) current = std::make_unique<DesktopBackend>();
  return *current;
}

void SetBackend(std::unique_ptr<Backend> replacement) { Current() = std::move(replacement); }

}  // namespace android
