#include "game/platform/android_receiver.h"

#include <charconv>

#include "sdk/android/backend.h"
#include "sdk/engine/core/log.h"

namespace lumvero {

namespace {
bool ParseCode(const std::string& text, int& code) {
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(text.data(), last, code);
  // Both tests are needed: "12a" parses as 12 without an error but stops before the "a", while a
  // number too large for int sets ec.
  return ec == std::errc() && end == last;
}
}  // namespace

void AndroidReceiver::AddAction(int requestCode, std::function<void(const std::string&)> action) {
  actions.push_back({requestCode, std::move(action)});
}

void AndroidReceiver::OnMessageReceived(const std::string& response) {
  const std::string separator = android::kAnswerSeparator;
  // The first separator ends the code; later ones stay part of the answer.
  const auto at = response.find(separator);
  if (at == std::string::npos) {
    engine::Debug::LogWarning("Android answer without a request code dropped");
    return;
  }
  int code = 0;
  if (!ParseCode(response.substr(0, at), code)) {
    engine::Debug::LogWarning("Android answer with a bad request code dropped: " + response.substr(0, at));
    return;
  }
  for (const ActionRequest& a : actions) {
    if (a.RequestCode != code) continue;
    // A copy: the callback may register more actions.
    auto callback = a.Callback;
    if (callback) callback(response.substr(at + separator.size()));
    return;
  }
  engine::Debug::LogWarning("Android answer for unknown request code " + std::to_string(code) + " dropped");
}

void AndroidReceiver::OnMessage(const std::string& method, const std::string& argument) {
  if (method == android::kAnswerMethod) OnMessageReceived(argument);
}

}  // namespace lumvero
