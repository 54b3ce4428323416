#pragma once
// The named timers of components: each runs its function at a due game time, once or again
// every interval, until it is cancelled or its component is gone.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sdk/engine/core/game_object.h"

namespace engine {

class Timers {
 public:
  // Runs fn at game time `due`, then every `interval` seconds (interval < 0: once).
  void Add(Component& owner, std::string name, double due, double interval, std::function<void()> fn);
  void Cancel(const Component& owner, const std::string& name);
  void CancelAll(const Component& owner);
  bool Has(const Component& owner, const std::string& name) const;
  bool HasAny(const Component& owner) const;
  // Runs the timers due by `now`, earliest first and ties in the order added, each at most once;
  // a timer added meanwhile waits for the next call. The spent ones are dropped afterwards.
  void RunDue(double now);
  // Drops cancelled timers and those whose component is gone.
  void Compact();

 private:
  struct Timer {
    Ref<Component> owner;
    std::string name;
    double due;
    double interval;  // < 0: once
    std::uint64_t seq;
    std::function<void()> fn;
    bool cancelled = false;
  };
  // Matches the owner's timers with this name, or all of them for a null name.
  static bool Matches(const Timer& t, const Component& owner, const std::string* name);
  void CancelMatching(const Component& owner, const std::string* name);
  bool HasMatching(const Component& owner, const std::string* name) const;

  std::vector<Timer> timers_;
  std::uint64_t seq_ = 0;
};

}  // namespace engine
