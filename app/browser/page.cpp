#include "app/browser/page.h"

#include <emscripten/emscripten.h>

#include <string>

#include "app/mixer_audio.h"
#include "sdk/android/backend.h"
#include "sdk/engine/application.h"

namespace app::page {

namespace {
// clang-format off
EM_JS(void, OpenInNewTab, (const char* url), {
  window.open(UTF8ToString(url), '_blank', 'noopener');
});
EM_JS(void, ShareText, (const char* text), {
  const value = UTF8ToString(text);
  const copy = () => navigator.clipboard && navigator.clipboard.writeText(value).catch(
      (e) => console.warn('cannot copy to the clipboard: ' + e));
  if (navigator.share) navigator.share({text: value}).catch((e) => { if (e.name !== 'AbortError') copy(); });
  else copy();
});
EM_JS(void, FetchAsset, (const char* file), {
  if (Module.lumveroFetchAsset) Module.lumveroFetchAsset(UTF8ToString(file));
});
EM_JS(void, TellPage, (const char* what, const char* detail), {
  const page = Module.lumveroPage;
  if (page) page.tell(UTF8ToString(what), UTF8ToString(detail));
});
EM_JS(void, KeepFrameTime, (double ms), {
  const page = Module.lumveroPage;
  if (!page) return;
  const times = page.frameMs || (page.frameMs = []);
  times.push(ms);
  if (times.length > 2000) times.splice(0, times.length - 2000);
});
// clang-format on
}  // namespace

void InstallBrowserServices() {
  engine::Application::SetUrlOpener([](const std::string& url) { OpenInNewTab(url.c_str()); });
  android::settings().clipboardWriter = [](const std::string& text) { ShareText(text.c_str()); };
  MixerAudio::SetFileClipHandler([](const std::string& file) { FetchAsset(file.c_str()); });
}

void FirstFrameShown() { TellPage("first-frame", ""); }
void FrameTook(double milliseconds) { KeepFrameTime(milliseconds); }
void GameClosed() { TellPage("closed", ""); }
void StartFailed(const char* why) { TellPage("failed", why); }

}  // namespace app::page
