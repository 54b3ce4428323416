#include <emscripten/emscripten.h>

#include "sdk/engine/reachability.h"

namespace engine {

namespace {
// clang-format off
EM_JS(int, NavigatorOnLine, (), { return navigator.onLine ? 1 : 0; });
// clang-format on
}  // namespace

bool SystemSaysOnline() { return NavigatorOnLine() != 0; }

}  // namespace engine
