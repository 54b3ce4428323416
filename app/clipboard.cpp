#include "app/clipboard.h"

#include <SDL.h>

#include <string>

#include "sdk/android/backend.h"
#include "sdk/engine/core/log.h"

namespace app {

void InstallSdlClipboard() {
  if (android::settings().clipboardWriter) return;
  android::settings().clipboardWriter = [](const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0)
      engine::Debug::LogWarning(std::string("cannot copy to the clipboard: ") + SDL_GetError());
  };
}

}  // namespace app
