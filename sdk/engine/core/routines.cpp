#include "sdk/engine/core/routines.h"

#include <algorithm>
#include <exception>

#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/hook_guard.h"

namespace engine {
namespace {
constexpr double kEpsilon = 1e-6;
}  // namespace

Routines::~Routines() { Clear(); }

void Routines::Clear() {
  auto slots = std::move(slots_);
  slots_.clear();
  for (auto& s : slots)
    if (s->handle) s->handle.destroy();
}

Coroutine Routines::Start(Component& owner, Routine::Handle h, std::uint64_t parent) {
  if (!h) return {};
  h.promise().owner = &owner;
  h.promise().runner = this;
  auto slot = std::make_unique<Slot>(Slot{++seq_, Ref<Component>(&owner), h, parent});
  Slot& ref = *slot;
  slots_.push_back(std::move(slot));
  ResumeSlot(ref);
  return Coroutine(ref.id);
}

Routines::Slot* Routines::Find(std::uint64_t id) {
  auto it = std::find_if(slots_.begin(), slots_.end(), [id](auto& s) { return s->id == id; });
  return it == slots_.end() ? nullptr : it->get();
}

bool Routines::Running(std::uint64_t id) const {
  return std::any_of(slots_.begin(), slots_.end(), [id](auto& s) { return s->id == id && !s->dead; });
}

void Routines::Finish(Slot& slot) {
  if (slot.dead) return;
  slot.dead = true;
  // Children of a stopped routine stop too.
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i]->parent == slot.id) Finish(*slots_[i]);
  if (slot.handle && resuming_ != slot.id) {
    slot.handle.destroy();
    slot.handle = nullptr;
  }
}

void Routines::Stop(std::uint64_t id) {
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i]->id == id) Finish(*slots_[i]);
}

void Routines::StopOwnedBy(const Component& owner) {
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i]->owner.get() == &owner || !slots_[i]->owner) Finish(*slots_[i]);
}

void Routines::ResumeSlot(Slot& slot) {
  std::uint64_t id = slot.id;
  Routine::Handle h = slot.handle;
  Component* owner = slot.owner.get();
  std::uint64_t outer = resuming_;
  resuming_ = id;
  h.promise().wait = {};
  h.resume();
  resuming_ = outer;
  // The slot may have moved if the routine started others; find it again.
  Slot& s = *Find(id);
  if (std::exception_ptr error = h.promise().error) {
    h.promise().error = nullptr;
    detail::RunGuarded(*owner, "a routine", [&] { std::rethrow_exception(error); });
    s.dead = true;
  }
  if (h.done()) s.dead = true;
  if (s.dead && s.handle) {
    s.handle.destroy();
    s.handle = nullptr;
  }
  // A parent waiting on this routine carries on at once.
  if (s.dead && s.parent != 0) {
    Slot* p = Find(s.parent);
    if (p && !p->dead && p->id != resuming_ && p->handle && p->handle.promise().wait.kind == WaitKind::Routine &&
        p->handle.promise().wait.ready())
      ResumeSlot(*p);
  }
}

bool Routines::Ready(const RoutineWait& w, Pass pass) {
  bool frame = pass == Pass::Frame;
  switch (w.kind) {
    case WaitKind::None: return frame;
    case WaitKind::Seconds: return frame && Time::frameCount > w.frame && Time::time + kEpsilon >= w.until;
    case WaitKind::NextFrame: return frame && Time::frameCount > w.frame;
    case WaitKind::EndOfFrame: return !frame;
    case WaitKind::Condition: return frame && Time::frameCount > w.frame && w.ready();
    case WaitKind::Routine: return frame && w.ready();
  }
  return false;
}

void Routines::Resume(Pass pass) {
  std::size_t count = slots_.size();
  for (std::size_t i = 0; i < count && i < slots_.size(); ++i) {
    Slot& slot = *slots_[i];
    if (slot.dead) continue;
    if (!slot.owner) {
      Finish(slot);
      continue;
    }
    if (Ready(slot.handle.promise().wait, pass)) ResumeSlot(*slots_[i]);
  }
  if (pass == Pass::Frame) return;
  slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [](auto& s) { return s->dead; }), slots_.end());
}

}  // namespace engine
