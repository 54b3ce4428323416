#include "sdk/engine/core/routine.h"

#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/routines.h"

namespace engine {

bool Coroutine::running() const { return id_ != 0 && Engine::Get().routines_.Running(id_); }

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  detail::SetWait(h, RoutineWait{WaitKind::Seconds, Time::time + seconds, Time::frameCount, nullptr});
}

void NextFrame::await_suspend(Routine::Handle h) const {
  detail::SetWait(h, RoutineWait{WaitKind::NextFrame, 0, Time::frameCount, nullptr});
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
  detail::SetWait(h, RoutineWait{WaitKind::EndOfFrame, 0, Time::frameCount, nullptr});
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  detail::SetWait(h, RoutineWait{WaitKind::Condition, 0, Time::frameCount, predicate});
}

Routine After(double seconds, std::function<void()> action) {
  co_await WaitForSeconds(seconds);
  if (action) action();
}

void WaitWhile::await_suspend(Routine::Handle h) const {
  auto p = predicate;
  detail::SetWait(h, RoutineWait{WaitKind::Condition, 0, Time::frameCount, [p] { return !p(); }});
}

Routine::Awaiter Routine::operator co_await() && { return Awaiter{std::move(*this), {}}; }

bool Routine::Awaiter::await_suspend(Routine::Handle h) {
  Component* owner = h.promise().owner;
  Routines* runner = h.promise().runner;
  if (!owner || !runner) return false;
  started = runner->Start(*owner, child.release(), runner->current());
  std::uint64_t id = started.id();
  if (!runner->Running(id)) return false;  // finished at once: carry on without waiting
  detail::SetWait(h,
                  RoutineWait{WaitKind::Routine, 0, Time::frameCount, [runner, id] { return !runner->Running(id); }});
  return true;
}

}  // namespace engine
