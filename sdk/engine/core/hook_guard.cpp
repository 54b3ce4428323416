#include "sdk/engine/core/hook_guard.h"

#include <exception>
#include <typeinfo>

#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/log.h"

namespace engine::detail {

void RunGuarded(Component& c, const char* hook, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& ex) {
    Debug::LogError(ShortTypeName(typeid(c)) + " on '" + c.name() + "' failed in " + hook + ": " + ex.what());
  } catch (...) {
    Debug::LogError(ShortTypeName(typeid(c)) + " on '" + c.name() + "' failed in " + hook);
  }
}

}  // namespace engine::detail
