#include "sdk/engine/core/game_object.h"

#include <algorithm>
#include <stdexcept>

#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/hook_guard.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/core/rect_transform.h"

namespace engine {

// ---- Component ----

Component::~Component() = default;

RectTransform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroying_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!awoken_ || !gameObject_->activeInHierarchy()) return;
  Engine& e = Engine::Get();
  if (on)
    e.Activate(*this);
  else if (enabledCalled_) {
    enabledCalled_ = false;
    detail::RunGuarded(*this, "OnDisable", [this] { OnDisable(); });
  }
}

void Component::Invoke(const std::string& name, double delay, std::function<void()> fn) {
  Engine::Get().timers_.Add(*this, name, Time::time + std::max(0.0, delay), -1, std::move(fn));
}

void Component::InvokeRepeating(const std::string& name, double first, double interval, std::function<void()> fn) {
  Engine::Get().timers_.Add(*this, name, Time::time + std::max(0.0, first), interval < 0 ? 0 : interval, std::move(fn));
}

void Component::CancelInvoke(const std::string& name) { Engine::Get().timers_.Cancel(*this, name); }
void Component::CancelInvoke() { Engine::Get().timers_.CancelAll(*this); }
bool Component::IsInvoking(const std::string& name) const { return Engine::Get().timers_.Has(*this, name); }
bool Component::IsInvoking() const { return Engine::Get().timers_.HasAny(*this); }

Coroutine Component::StartCoroutine(Routine routine) {
  if (!gameObject_->activeInHierarchy() || destroying_) {
    Debug::LogWarning("Coroutine couldn't be started because the game object '" + name() + "' is inactive");
    return {};
  }
  return Engine::Get().routines_.Start(*this, routine.release());
}

void Component::StopCoroutine(Coroutine c) {
  if (c) Engine::Get().routines_.Stop(c.id());
}
void Component::StopAllCoroutines() { Engine::Get().routines_.StopOwnedBy(*this); }

// ---- GameObject ----

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {}
GameObject::~GameObject() {
  // Children first, then own components, so nothing sees a half-destroyed parent.
  children_.clear();
  components_.clear();
}

GameObject& GameObject::Create(const std::string& name, GameObject* parent) {
  Engine& e = Engine::Get();
  Scene* scene = parent ? parent->scene_ : (e.sceneBeingBuilt() ? e.sceneBeingBuilt() : &e.activeScene());
  std::unique_ptr<GameObject> g(new GameObject(name, scene));
  GameObject& ref = *g;
  ref.parent_ = parent;
  if (parent)
    parent->children_.push_back(std::move(g));
  else
    scene->roots_.push_back(std::move(g));
  ref.rect_ = &ref.AddComponent<RectTransform>();
  return ref;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (!g->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  PropagateActive(wasActive);
}

void GameObject::PropagateActive(bool wasActive) {
  bool now = activeInHierarchy();
  if (now == wasActive) return;
  Engine& e = Engine::Get();
  if (e.deferringAwake()) return;  // the builder's AwakeTree handles it
  std::vector<GameObject*> changed;
  // Objects whose own flag is off stay inactive: skip their subtrees.
  std::function<void(GameObject&)> collect = [&](GameObject& g) {
    changed.push_back(&g);
    for (std::size_t i = 0; i < g.children_.size(); ++i)
      if (g.children_[i]->activeSelf_) collect(*g.children_[i]);
  };
  collect(*this);
  for (GameObject* g : changed) {
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
      Component& c = *g->components_[i];
      if (now)
        e.Activate(c);
      else
        e.Deactivate(c);
    }
  }
}

int GameObject::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  int from = GetSiblingIndex();
  if (from < 0) return;
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  auto self = std::move(list[from]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + index, std::move(self));
}

void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void GameObject::SetAsFirstSibling() { SetSiblingIndex(0); }

void GameObject::SetParent(GameObject* newParent) {
  if (newParent == parent_) {
    SetAsLastSibling();
    return;
  }
  for (GameObject* a = newParent; a; a = a->parent_)
    if (a == this) return;  // would make a cycle
  bool wasActive = activeInHierarchy();
  auto& from = parent_ ? parent_->children_ : scene_->roots_;
  int idx = GetSiblingIndex();
  auto self = std::move(from[idx]);
  from.erase(from.begin() + idx);
  Scene* target = newParent ? newParent->scene_ : scene_;
  parent_ = newParent;
  (newParent ? newParent->children_ : target->roots_).push_back(std::move(self));
  if (target != scene_) Walk([&](GameObject& g) { g.scene_ = target; });
  PropagateActive(wasActive);
}

GameObject* GameObject::FindChild(const std::string& name) const {
  for (auto& c : children_) {
    if (c->name_ == name) return c.get();
    if (GameObject* d = c->FindChild(name)) return d;
  }
  return nullptr;
}

GameObject& GameObject::Child(const std::string& name) const {
  if (GameObject* child = FindChild(name)) return *child;
  throw std::logic_error("'" + name_ + "' has no child '" + name + "'");
}

void GameObject::Walk(const std::function<void(GameObject&)>& fn, bool includeInactive) {
  if (!includeInactive && !activeSelf_) return;
  fn(*this);
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->Walk(fn, includeInactive);
}

Component& GameObject::Attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.gameObject_ = this;
  components_.push_back(std::move(c));
  Engine& e = Engine::Get();
  if (!e.deferringAwake() && activeInHierarchy()) e.Activate(ref);
  return ref;
}

// ---- free functions ----

void Destroy(GameObject& object) {
  if (object.destroying_) return;
  object.destroying_ = true;
  Engine::Get().QueueDestroy(object);
}

void Destroy(GameObject* object) {
  if (object) Destroy(*object);
}

void Destroy(Component& component) {
  if (component.destroying_) return;
  if (dynamic_cast<RectTransform*>(&component)) {
    Debug::LogError("Can't destroy the RectTransform of '" + component.name() + "'");
    return;
  }
  component.destroying_ = true;
  Engine::Get().QueueDestroy(component);
}

void DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->parent()) root = root->parent();
  Scene& survivors = Engine::Get().survivors();
  if (&root->scene() == &survivors) return;
  auto& roots = root->scene_->roots_;
  auto it = std::find_if(roots.begin(), roots.end(), [&](auto& p) { return p.get() == root; });
  if (it == roots.end()) return;
  auto owned = std::move(*it);
  roots.erase(it);
  survivors.roots_.push_back(std::move(owned));
  root->Walk([&](GameObject& g) { g.scene_ = &survivors; });
}

GameObject& Instantiate(const Prefab& prefab, GameObject& parent) {
  Engine& e = Engine::Get();
  e.BeginDeferAwake();
  GameObject& g = GameObject::Create(prefab.name, &parent);
  try {
    if (prefab.build) prefab.build(g);
  } catch (...) {
    e.EndDeferAwake();
    throw;
  }
  e.EndDeferAwake();
  if (!e.deferringAwake()) e.AwakeTree(g);
  return g;
}

}  // namespace engine
