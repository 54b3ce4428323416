#include "game/platform/thread_manager.h"

#include <exception>

#include "sdk/engine/core/log.h"

namespace lumvero {

void ActionStack::Push(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  items_.push_back(std::move(action));
}

bool ActionStack::TryPop(std::function<void()>& out) {
  std::lock_guard lock(mutex_);
  if (items_.empty()) return false;
  out = std::move(items_.back());
  items_.pop_back();
  return true;
}

std::size_t ActionStack::Count() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

ActionStack& ThreadManager::ThreadSafeActions() {
  // The language makes this first-use construction thread-safe, so any thread may be the first
  // caller.
  static ActionStack actions;
  return actions;
}

void SceneThreadManager::Update() {
  std::function<void()> action;
  while (ThreadManager::ThreadSafeActions().TryPop(action)) {
    if (!action) continue;
    try {
      // TryPop has released the mutex by now, so an action may push another without deadlock.
      action();
    } catch (const std::exception& ex) {
      engine::Debug::LogError(std::string("A handed-off action failed: ") + ex.what());
    } catch (...) {
      engine::Debug::LogError("A handed-off action failed");
    }
  }
}

}  // namespace lumvero
