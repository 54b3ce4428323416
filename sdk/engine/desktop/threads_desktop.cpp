#include "sdk/engine/threads.h"

namespace engine {

bool ThreadsAvailable() { return true; }

}  // namespace engine
