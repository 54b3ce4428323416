#include <emscripten/threading.h>

#include "sdk/engine/threads.h"

namespace engine {

// True only in a build with pthreads on a cross-origin isolated page.
bool ThreadsAvailable() { return emscripten_has_threading_support(); }

}  // namespace engine
