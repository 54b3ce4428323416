// The desktop share sheet's copy reaches the system clipboard through SDL.
#include "app/clipboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "sdk/android/desktop_backend.h"

namespace {

TEST(Clipboard, TheShareSheetsCopyIsOnTheSystemClipboard) {
  // SDL's clipboard belongs to its video subsystem; the dummy driver provides one without a
  // display.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // These settings are shared by the process, so they are put back for later tests.
  const android::Settings saved = android::settings();
  app::InstallSdlClipboard();
  android::DesktopBackend desktop;
  // Mixes Persian, Latin letters and line breaks to show that the UTF-8 text comes back byte for
  // byte.
  const std::string message = "لومورو\nبو کددان K7QX2M استفاده\nhttps://cafebazaar.ir/app/com.qelno.lumvero";
  desktop.SetClipboardText(message);
  char* clip = SDL_GetClipboardText();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(std::string(clip), message);
  // SDL_GetClipboardText returns a copy that the caller must free.
  SDL_free(clip);
  android::settings() = saved;
  SDL_Quit();
}

}  // namespace
