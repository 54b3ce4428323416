#include "sdk/android/backend.h"

#include <cstdlib>

#include "sdk/android/desktop_backend.h"
#include "sdk/engine/core/engine.h"

namespace android {

namespace {
std::unique_ptr<Backend>& Current() {
  static std::unique_ptr<Backend> current;
  return current;
}
}  // namespace

std::set<std::string> ParsePackageList(const std::string& text) {
  std::set<std::string> out;
  std::string name;
  // The added comma ends the last name. "a, b,,a" gives {a, b}: empty pieces are skipped and the
  // set drops repeats.
  for (char c : text + ",") {
    if (c == ',' || c == ' ' || c == '\t' || c == '\n') {
      if (!name.empty()) out.insert(name);
      name.clear();
    } else {
      name += c;
    }
  }
  return out;
}

Settings& settings() {
  // The environment is read once, on the first call; later changes to the variable have no effect.
  static Settings s = [] {
    Settings made;
    if (const char* apps = std::getenv("LUMVERO_INSTALLED_APPS")) made.installedApps = ParsePackageList(apps);
    return made;
  }();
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

// Destroys the previous backend, so references from backend() become invalid. Passing null makes
// the next backend() call create a new DesktopBackend.
void SetBackend(std::unique_ptr<Backend> replacement) { Current() = std::move(replacement); }

}  // namespace android
