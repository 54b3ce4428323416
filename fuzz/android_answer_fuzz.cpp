// Fuzzes the plug-in's answers as the receiver hears them: any bytes as a message (and as an
// engine message's method and argument) must reach at most the one action registered under
// their code, with the answer after the separator, or be dropped; never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/platform/android_receiver.h"
#include "sdk/android/backend.h"
#include "sdk/engine/core/log.h"

namespace {
int heard = 0;
std::string lastAnswer;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Debug::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  lumvero::AndroidReceiver receiver;
  for (int code : {0, 1, 7, 42, -3, 2147483647})
    receiver.AddAction(code, [](const std::string& answer) {
      ++heard;
      lastAnswer = answer;
    });
  heard = 0;
  receiver.OnMessageReceived(input);
  if (heard > 1) std::abort();
  if (heard == 1) {
    const std::string separator = android::kAnswerSeparator;
    const std::size_t cut = input.find(separator);
    if (cut == std::string::npos || input.substr(cut + separator.size()) != lastAnswer) std::abort();
  }
  const std::size_t newline = input.find('\n');
  heard = 0;
  receiver.OnMessage(input.substr(0, newline), newline == std::string::npos ? "" : input.substr(newline + 1));
  if (heard > 1) std::abort();
  return 0;
}
