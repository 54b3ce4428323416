#pragma once
// ThreadManager: the one hand-off from other threads to the main thread, a stack of actions
// that a SceneThreadManager in each scene empties once per frame, the newest first.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "sdk/engine/core/game_object.h"

namespace lumvero {

// Last in, first out; every operation excludes the others.
class ActionStack {
 public:
  void Push(std::function<void()> action);
  // Takes the top entry off into out; false when the stack is empty.
  bool TryPop(std::function<void()>& out);
  std::size_t Count() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> items_;
};

class ThreadManager {
 public:
  // Shared for the life of the process.
  static ActionStack& ThreadSafeActions();
};

class SceneThreadManager : public engine::Component {
 public:
  // Runs every action on the stack, including those pushed while it drains; empty ones are
  // skipped, and one that throws is logged without stopping the others.
  void Update() override;
};

}  // namespace lumvero
