#include "sdk/engine/core/engine.h"

#include <algorithm>
#include <exception>

#include "sdk/engine/core/hook_guard.h"
#include "sdk/engine/core/log.h"

namespace engine {

double Time::time = 0;
float Time::deltaTime = 0;
std::int64_t Time::frameCount = 0;

namespace {
std::unique_ptr<Engine>& Instance() {
  static std::unique_ptr<Engine> e;
  return e;
}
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
    e->routines_.Clear();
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
  timers_.RunDue(Time::time);
  routines_.Resume(Routines::Pass::Frame);
  routines_.Resume(Routines::Pass::EndOfFrame);
  RunDestruction();
  RunPendingLoad();
}

void Engine::AddFrameStartHook(const std::string& key, Hook fn) {
  RemoveFrameStartHook(key);
  hooks_.emplace_back(key, std::move(fn));
}

void Engine::RemoveFrameStartHook(const std::string& key) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [&](auto& h) { return h.first == key; }), hooks_.end());
}

// ---- lifecycle ----

void Engine::Activate(Component& c) {
  if (c.destroying_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    detail::RunGuarded(c, "Awake", [&] { c.Awake(); });
  }
  if (!Object::Alive(c.handle()) || !c.enabled_ || !c.gameObject_->activeInHierarchy()) return;
  if (!c.enabledCalled_) {
    c.enabledCalled_ = true;
    detail::RunGuarded(c, "OnEnable", [&] { c.OnEnable(); });
  }
  if (!c.started_) QueueStart(c);
}

void Engine::Deactivate(Component& c) {
  if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    detail::RunGuarded(c, "OnDisable", [&] { c.OnDisable(); });
  }
  routines_.StopOwnedBy(c);
}

void Engine::AwakeTree(GameObject& root) {
  std::vector<GameObject*> objects;
  root.Walk([&](GameObject& g) { objects.push_back(&g); }, false);
  for (GameObject* g : objects) {
    if (!g->activeInHierarchy()) continue;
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
  for (auto& ref : queue) {
    Component* c = ref.get();
    if (!c || c->started_) continue;
    c->startQueued_ = false;
    // One that went inactive before its Start is queued again when it is activated: the queue
    // never carries the pending Starts of hidden objects from frame to frame.
    if (!c->isActiveAndEnabled()) continue;
    c->started_ = true;
    detail::RunGuarded(*c, "Start", [c] { c->Start(); });
  }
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
    if (c->isActiveAndEnabled()) detail::RunGuarded(*c, "Update", [c] { c->Update(); });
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
  if (c.awoken_) detail::RunGuarded(c, "OnDestroy", [&] { c.OnDestroy(); });
  c.destroying_ = true;
  timers_.CancelAll(c);
}

void Engine::DestroyNow(GameObject& g) {
  std::vector<GameObject*> objects;
  g.Walk([&](GameObject& o) { objects.push_back(&o); });
  EndObjects(objects);
  auto& list = g.parent_ ? g.parent_->children_ : g.scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &g; });
  if (it != list.end()) list.erase(it);
}

void Engine::RunDestruction() {
  while (!destroyQueue_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& [h, o] : queue) {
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
  EndObjects(objects);
  scene.roots_.clear();
}

void Engine::RequestLoad(int buildIndex) { pendingLoad_ = buildIndex; }

void Engine::RunPendingLoad() {
  if (pendingLoad_ < 0) return;
  int index = pendingLoad_;
  pendingLoad_ = -1;
  LoadNow(index);
}

void Engine::LoadNow(int buildIndex) {
  TearDown(*active_);
  RunDestruction();
  timers_.Compact();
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
      if (!c->destroying_) detail::RunGuarded(*c, "OnMessage", [&] { c->OnMessage(m.method, m.argument); });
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
    if (c->awoken_ && !c->destroying_)
      detail::RunGuarded(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

}  // namespace engine
