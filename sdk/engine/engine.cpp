#include "sdk/engine/engine.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "sdk/engine/log.h"

namespace engine {

double Time::time = 0;
float Time::deltaTime = 0;
std::int64_t Time::frameCount = 0;

namespace {
std::unique_ptr<Engine>& Instance() {
  static std::unique_ptr<Engine> e;
  return e;
}
constexpr double kEpsilon = 1e-6;
}  // namespace

Engine::Engine()
    : active_(std::make_unique<Scene>("Untitled", -1)), survivors_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {}

Engine& Engine::Get() {
  auto& e = Instance();
  if (!e) e.reset(new Engine());
  return *e;
}

void Engine::Reset() {
  auto& e = Instance();
  std::vector<std::pair<std::string, Hook>> hooks;
  if (e) {
    e->TearDown(*e->active_);
    e->TearDown(*e->survivors_);
    hooks = std::move(e->hooks_);
    e->active_.reset();
    e->survivors_.reset();
    for (auto& r : e->routines_)
      if (r->handle) r->handle.destroy();
    e->routines_.clear();
  }
  e.reset(new Engine());
  e->hooks_ = std::move(hooks);
  Time::time = 0;
  Time::deltaTime = 0;
  Time::frameCount = 0;
}

Scene& Engine::activeScene() { return *active_; }

void Engine::Boot(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList.size())) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
    return;
  }
  LoadNow(buildIndex);
}

void Engine::Step(double dt) {
  Time::deltaTime = static_cast<float>(dt);
  Time::time += dt;
  ++Time::frameCount;
  for (std::size_t i = 0; i < hooks_.size(); ++i) hooks_[i].second();
  DeliverMessages();
  RunStarts();
  RunUpdates();
  RunTimers();
  RunRoutines(false);
  RunRoutines(true);
  RunDestruction();
  RunPendingLoad();
}

void Engine::AddFrameStartHook(const std::string& key, Hook fn) {
  // A key holds one hook: adding it again replaces the old one and moves it to the end of the
  // order.
  RemoveFrameStartHook(key);
  hooks_.emplace_back(key, std::move(fn));
}

void Engine::RemoveFrameStartHook(const std::string& key) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [&](auto& h) { return h.first == key; }), hooks_.end());
}

void Engine::RunGuarded(Component& c, const char* hook, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& ex) {
    Debug::LogError(ShortTypeName(typeid(c)) + " on '" + c.name() + "' failed in " + hook + ": " + ex.what());
  } catch (...) {
    Debug::LogError(ShortTypeName(typeid(c)) + " on '" + c.name() + "' failed in " + hook);
  }
}

// ---- lifecycle ----

void Engine::Activate(Component& c) {
  if (c.destroying_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    RunGuarded(c, "Awake", [&] { c.Awake(); });
  }
  if (!Object::Alive(c.handle()) || !c.enabled_ || !c.gameObject_->activeInHierarchy()) return;
  if (!c.enabledCalled_) {
    c.enabledCalled_ = true;
    RunGuarded(c, "OnEnable", [&] { c.OnEnable(); });
  }
  if (!c.started_) QueueStart(c);
}

void Engine::Deactivate(Component& c) {
  if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    RunGuarded(c, "OnDisable", [&] { c.OnDisable(); });
  }
  StopRoutines(c);
}

void Engine::AwakeTree(GameObject& root) {
  std::vector<GameObject*> objects;
  root.Walk([&](GameObject& g) { objects.push_back(&g); }, false);
  for (GameObject* g : objects) {
    if (!g->activeInHierarchy()) continue;
    // The index and the size read anew each round let Awake add components to this object; those
    // are reached too.
    for (std::size_t i = 0; i < g->components_.size(); ++i) Activate(*g->components_[i]);
  }
}

void Engine::QueueStart(Component& c) {
  if (c.startQueued_ || c.started_) return;
  c.startQueued_ = true;
  startQueue_.emplace_back(&c);
}

void Engine::RunStarts() {
  std::vector<Ref<Component>> queue;
  queue.swap(startQueue_);
  std::vector<Ref<Component>> later;
  for (auto& ref : queue) {
    Component* c = ref.get();
    if (!c || c->started_) continue;
    if (!c->isActiveAndEnabled()) {
      later.push_back(ref);
      continue;
    }
    c->started_ = true;
    c->startQueued_ = false;
    RunGuarded(*c, "Start", [c] { c->Start(); });
  }
  startQueue_.insert(startQueue_.begin(), later.begin(), later.end());
}

void Engine::RunUpdates() {
  std::vector<Component*> due;
  auto collect = [&](GameObject& g) {
    for (auto& c : g.components_)
      if (c->started_ && c->enabled_ && !c->destroying_ && c->updates_) due.push_back(c.get());
  };
  survivors_->Walk(collect, false);
  active_->Walk(collect, false);
  for (Component* c : due)
    if (c->isActiveAndEnabled()) RunGuarded(*c, "Update", [c] { c->Update(); });
}

// ---- timers ----

void Engine::AddTimer(Component& owner, const std::string& name, double delay, double interval,
                      std::function<void()> fn) {
  timers_.push_back(Timer{Ref<Component>(&owner), name, Time::time + std::max(0.0, delay), interval, ++seq_,
                          std::move(fn)});
}

void Engine::CancelTimers(const Component& owner, const std::string* name) {
  for (auto& t : timers_)
    if (t.owner.get() == &owner && (!name || t.name == *name)) t.cancelled = true;
}

bool Engine::HasTimer(const Component& owner, const std::string* name) const {
  return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
    return !t.cancelled && t.owner.get() == &owner && (!name || t.name == *name);
  });
}

void Engine::RunTimers() {
  std::vector<std::uint64_t> due;
  std::vector<std::pair<double, std::uint64_t>> order;
  for (auto& t : timers_)
    if (!t.cancelled && t.due <= Time::time + kEpsilon) order.emplace_back(t.due, t.seq);
  std::sort(order.begin(), order.end());
  for (auto& [when, seq] : order) {
    auto it = std::find_if(timers_.begin(), timers_.end(), [s = seq](const Timer& t) { return t.seq == s; });
    if (it == timers_.end() || it->cancelled) continue;
    Component* owner = it->owner.get();
    if (!owner) {
      it->cancelled = true;
      continue;
    }
    auto fn = it->fn;  // the timer list may grow while it runs
    if (it->interval < 0)
      it->cancelled = true;
    else
      it->due += std::max(it->interval, kEpsilon);
    RunGuarded(*owner, "Invoke", fn);
  }
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                               [](const Timer& t) { return t.cancelled || !t.owner; }),
                timers_.end());
}

// ---- routines ----

Coroutine Engine::AddRoutine(Component& owner, Routine::Handle h, std::uint64_t parent) {
  if (!h) return {};
  h.promise().owner = &owner;
  auto slot = std::make_unique<RoutineSlot>(RoutineSlot{++routineSeq_, Ref<Component>(&owner), h, parent});
  RoutineSlot& ref = *slot;
  routines_.push_back(std::move(slot));
  ResumeRoutine(ref);
  return Coroutine(ref.id);
}

bool Engine::RoutineRunning(std::uint64_t id) const {
  return std::any_of(routines_.begin(), routines_.end(), [id](auto& r) { return r->id == id && !r->dead; });
}

void Engine::FinishRoutine(RoutineSlot& slot) {
  if (slot.dead) return;
  slot.dead = true;
  // Children of a stopped routine stop too.
  for (std::size_t i = 0; i < routines_.size(); ++i)
    if (routines_[i]->parent == slot.id) FinishRoutine(*routines_[i]);
  if (slot.handle && resuming_ != slot.id) {
    slot.handle.destroy();
    slot.handle = nullptr;
  }
}

void Engine::StopRoutine(std::uint64_t id) {
  for (std::size_t i = 0; i < routines_.size(); ++i)
    if (routines_[i]->id == id) FinishRoutine(*routines_[i]);
}

void Engine::StopRoutines(const Component& owner) {
  for (std::size_t i = 0; i < routines_.size(); ++i)
    if (routines_[i]->owner.get() == &owner || !routines_[i]->owner) FinishRoutine(*routines_[i]);
}

void Engine::ResumeRoutine(RoutineSlot& slot) {
  std::uint64_t id = slot.id;
  Routine::Handle h = slot.handle;
  Component* owner = slot.owner.get();
  std::uint64_t outer = resuming_;
  resuming_ = id;
  h.promise().wait = {};
  h.resume();
  resuming_ = outer;
  // The slot may have moved if the routine started others; find it again.
  auto it = std::find_if(routines_.begin(), routines_.end(), [id](auto& r) { return r->id == id; });
  RoutineSlot& s = **it;
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& ex) {
      Debug::LogError(ShortTypeName(typeid(*owner)) + " on '" + owner->name() + "' failed in a routine: " + ex.what());
    } catch (...) {
      Debug::LogError(ShortTypeName(typeid(*owner)) + " on '" + owner->name() + "' failed in a routine");
    }
    h.promise().error = nullptr;
    s.dead = true;
  }
  if (h.done()) s.dead = true;
  if (s.dead && s.handle) {
    s.handle.destroy();
    s.handle = nullptr;
  }
  // A parent waiting on this routine carries on at once.
  if (s.dead && s.parent != 0) {
    auto p = std::find_if(routines_.begin(), routines_.end(), [&](auto& r) { return r->id == s.parent; });
    if (p != routines_.end() && !(*p)->dead && (*p)->id != resuming_ && (*p)->handle &&
        (*p)->handle.promise().wait.kind == WaitKind::Routine && (*p)->handle.promise().wait.ready())
      ResumeRoutine(**p);
  }
}

void Engine::RunRoutines(bool endOfFrame) {
  std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count && i < routines_.size(); ++i) {
    RoutineSlot& slot = *routines_[i];
    if (slot.dead) continue;
    if (!slot.owner) {
      FinishRoutine(slot);
      continue;
    }
    const RoutineWait& w = slot.handle.promise().wait;
    bool ready = false;
    switch (w.kind) {
      case WaitKind::None: ready = !endOfFrame; break;
      case WaitKind::Seconds: ready = !endOfFrame && Time::frameCount > w.frame && Time::time + kEpsilon >= w.until; break;
      case WaitKind::NextFrame: ready = !endOfFrame && Time::frameCount > w.frame; break;
      case WaitKind::EndOfFrame: ready = endOfFrame; break;
      case WaitKind::Condition: ready = !endOfFrame && Time::frameCount > w.frame && w.ready(); break;
      case WaitKind::Routine: ready = !endOfFrame && w.ready(); break;
    }
    if (ready) ResumeRoutine(*routines_[i]);
  }
  if (!endOfFrame) return;
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return r->dead; }),
                  routines_.end());
}

// ---- destruction and loading ----

void Engine::QueueDestroy(Object& o) { destroyQueue_.emplace_back(o.handle(), &o); }

void Engine::EndObjects(const std::vector<GameObject*>& objects) {
  for (GameObject* o : objects) {
    o->destroying_ = true;
    for (auto& c : o->components_) EndComponent(*c);
  }
}

void Engine::EndComponent(Component& c) {
  Deactivate(c);
  if (c.awoken_) RunGuarded(c, "OnDestroy", [&] { c.OnDestroy(); });
  c.destroying_ = true;
  CancelTimers(c, nullptr);
}

void Engine::DestroyNow(GameObject& g) {
  std::vector<GameObject*> objects;
  g.Walk([&](GameObject& o) { objects.push_back(&o); });
  EndObjects(objects);
  // The owning list is chosen after the callbacks, since they may have changed it. Erasing the
  // entry frees g and its subtree, so g must not be used afterwards.
  auto& list = g.parent_ ? g.parent_->children_ : g.scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &g; });
  if (it != list.end()) list.erase(it);
}

void Engine::RunDestruction() {
  // Callbacks may queue further objects; the loop goes on until none are left.
  while (!destroyQueue_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& [h, o] : queue) {
      // The handle is tested before the pointer is touched. If a parent and then its child are
      // queued, the child is already freed when its turn comes.
      if (!Object::Alive(h)) continue;
      if (auto* g = dynamic_cast<GameObject*>(o)) {
        DestroyNow(*g);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        EndComponent(*c);
        auto& list = c->gameObject_->components_;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
        if (it != list.end()) list.erase(it);
      }
    }
  }
}

void Engine::TearDown(Scene& scene) {
  std::vector<GameObject*> objects;
  scene.Walk([&](GameObject& o) { objects.push_back(&o); });
  // Every object gets its callbacks while the whole scene still exists; the roots are freed
  // afterwards.
  EndObjects(objects);
  scene.roots_.clear();
}

// One request is held, so a later one in the same frame replaces it.
void Engine::RequestLoad(int buildIndex) { pendingLoad_ = buildIndex; }

void Engine::RunPendingLoad() {
  if (pendingLoad_ < 0) return;
  int index = pendingLoad_;
  // Cleared before loading, so a request made during the load is kept for the next frame.
  pendingLoad_ = -1;
  LoadNow(index);
}

void Engine::LoadNow(int buildIndex) {
  TearDown(*active_);
  RunDestruction();
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.cancelled || !t.owner; }),
                timers_.end());
  const SceneEntry& entry = buildList[buildIndex];
  active_ = std::make_unique<Scene>(entry.name, buildIndex);
  building_ = active_.get();
  active_->building_ = true;
  BeginDeferAwake();
  try {
    if (entry.build) entry.build(*active_);
  } catch (const std::exception& ex) {
    Debug::LogError("Building scene '" + entry.name + "' failed: " + ex.what());
  }
  EndDeferAwake();
  active_->building_ = false;
  building_ = nullptr;
  std::vector<GameObject*> roots;
  for (auto& r : active_->roots_) roots.push_back(r.get());
  for (GameObject* r : roots) AwakeTree(*r);
}

// ---- messages and pause ----

void Engine::SendMessage(const std::string& objectName, const std::string& method, const std::string& argument) {
  std::lock_guard lock(messageMutex_);
  messages_.push_back({objectName, method, argument});
}

void Engine::DeliverMessages() {
  std::vector<Message> batch;
  {
    std::lock_guard lock(messageMutex_);
    batch.swap(messages_);
  }
  for (auto& m : batch) {
    std::vector<Component*> targets;
    WalkLoaded(
        [&](GameObject& g) {
          if (g.name() == m.object)
            for (auto& c : g.components_) targets.push_back(c.get());
        },
        false);
    if (targets.empty()) Debug::LogWarning("No object named '" + m.object + "' for message " + m.method);
    for (Component* c : targets)
      if (!c->destroying_) RunGuarded(*c, "OnMessage", [&] { c->OnMessage(m.method, m.argument); });
  }
}

void Engine::SetPaused(bool paused) {
  paused_ = paused;
  std::vector<Component*> all;
  WalkLoaded(
      [&](GameObject& g) {
        for (auto& c : g.components_) all.push_back(c.get());
      },
      false);
  for (Component* c : all)
    if (c->awoken_ && !c->destroying_) RunGuarded(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

}  // namespace engine
