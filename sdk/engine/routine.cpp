#include "sdk/engine/routine.h"

#include "sdk/engine/engine.h"

namespace engine {

bool Coroutine::running() const { return id_ != 0 && Engine::Get().RoutineRunning(id_); }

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

void WaitWhile::await_suspend(Routine::Handle h) const {
  auto p = predicate;
  // The lambda holds its own copy of the predicate, so the stored wait doesn't refer back to the
  // awaiter.
  detail::SetWait(h, RoutineWait{WaitKind::Condition, 0, Time::frameCount, [p] { return !p(); }});
}

Routine::Awaiter Routine::operator co_await() && { return Awaiter{std::move(*this), {}}; }

bool Routine::Awaiter::await_suspend(Routine::Handle h) {
  Component* owner = h.promise().owner;
  Engine& e = Engine::Get();
  std::uint64_t parentId = e.currentRoutine();
  started = owner ? e.AddRoutine(*owner, child.release(), parentId) : Coroutine();
  std::uint64_t id = started.id();
  if (!started.running()) return false;  // finished at once: carry on without waiting
  detail::SetWait(h, RoutineWait{WaitKind::Routine, 0, Time::frameCount, [id] { return !Engine::Get().RoutineRunning(id); }});
  return true;
}

}  // namespace engine
