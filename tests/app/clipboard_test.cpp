// The desktop share sheet's copy reaches the system clipboard through SDL.
#include "app/clipboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "sdk/android/desktop_backend.h"

namespace {

TEST(Clipboard, TheShareSheetsCopyIsOnTheSystemClipboard) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  const android::Settings saved = android::settings();
  android::settings().clipboardWriter = nullptr;
  app::InstallSdlClipboard();
  android::DesktopBackend desktop;
  const std::string message = "لومورو\nبو کددان K7QX2M استفاده\nhttps://cafebazaar.ir/app/com.qelno.lumvero";
  desktop.SetClipboardText(message);
  char* clip = SDL_GetClipboardText();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(std::string(clip), message);
  SDL_free(clip);
  android::settings() = saved;
  SDL_Quit();
}

// The browser's page shares through its own writer, set before the game starts SDL.
TEST(Clipboard, AWriterOfThePlatformsOwnIsKept) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  const android::Settings saved = android::settings();
  std::string shared;
  android::settings().clipboardWriter = [&shared](const std::string& text) { shared = text; };
  SDL_SetClipboardText("before");
  app::InstallSdlClipboard();
  android::DesktopBackend desktop;
  desktop.SetClipboardText("K7QX2M");
  EXPECT_EQ(shared, "K7QX2M");
  char* clip = SDL_GetClipboardText();
  ASSERT_NE(clip, nullptr);
  EXPECT_NE(std::string(clip), "K7QX2M");
  SDL_free(clip);
  android::settings() = saved;
  SDL_Quit();
}

}  // namespace
