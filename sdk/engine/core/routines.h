#pragma once
// The running routines of components: each is started on an owner, maybe under a parent routine
// that awaits it, resumed in start order when its wait is over, and ended with its owner.
#include <cstdint>
#include <memory>
#include <vector>

#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/routine.h"

namespace engine {

class Routines {
 public:
  Routines() = default;
  Routines(const Routines&) = delete;
  Routines& operator=(const Routines&) = delete;
  ~Routines();

  // Takes h over and runs it on owner up to its first wait; parent is the routine that awaits it.
  Coroutine Start(Component& owner, Routine::Handle h, std::uint64_t parent = 0);
  bool Running(std::uint64_t id) const;
  // The routine being resumed right now (0: none).
  std::uint64_t current() const { return resuming_; }
  // Ends a routine and, with it, the routines it awaits.
  void Stop(std::uint64_t id);
  // Ends the owner's routines, and those whose owner is gone.
  void StopOwnedBy(const Component& owner);

  // A frame resumes routines twice: the Frame pass those waiting on time, a frame, a condition
  // or a routine; the EndOfFrame pass those waiting for the frame's end, then drops finished ones.
  // Each pass sees only the routines started before it began. A routine that finishes resumes a
  // parent waiting on it at once.
  enum class Pass { Frame, EndOfFrame };
  void Resume(Pass pass);
  // Destroys every routine without running it further.
  void Clear();

 private:
  struct Slot {
    std::uint64_t id;
    Ref<Component> owner;
    Routine::Handle handle;
    std::uint64_t parent;
    bool dead = false;
  };
  static bool Ready(const RoutineWait& w, Pass pass);
  void ResumeSlot(Slot& slot);
  void Finish(Slot& slot);
  Slot* Find(std::uint64_t id);

  std::vector<std::unique_ptr<Slot>> slots_;
  std::uint64_t resuming_ = 0;
  std::uint64_t seq_ = 0;
};

}  // namespace engine
