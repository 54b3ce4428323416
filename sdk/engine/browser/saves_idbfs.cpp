#include <emscripten/emscripten.h>

#include "sdk/engine/prefs.h"
#include "sdk/engine/saves.h"

// The browser's saves: the data folder is an IDBFS mount (web/pre.js mounts it and reads it
// back before main). A commit asks for a write-back a moment later, so a burst of commits costs
// one; hiding or leaving the page writes back at once.
namespace engine::saves {

namespace {
constexpr int kDebounceMs = 400;

// clang-format off
EM_JS(void, ScheduleWriteBack, (int delayMs), {
  if (!Module.lumveroSaves) return;
  Module.lumveroSaves.schedule(delayMs);
});
EM_JS(void, WriteBackNow, (), {
  if (Module.lumveroSaves) Module.lumveroSaves.flush();
});
// clang-format on
}  // namespace

void KeepCommitsDurable() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  PlayerPrefs::committed().AddListener([] { ScheduleWriteBack(kDebounceMs); });
}

void Flush() { WriteBackNow(); }

}  // namespace engine::saves
