#pragma once
// GameObject and Component: the scene tree and the behaviours attached to it.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "sdk/engine/core/object.h"
#include "sdk/engine/core/routine.h"

namespace engine {

class GameObject;
class RectTransform;
class Scene;

// A behaviour attached to a GameObject. The engine calls its hooks; see Engine for the order.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  RectTransform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  // Whether the frame calls Update: its class overrides Update (AddComponent tells at compile time).
  bool updatesEachFrame() const { return updates_; }

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Named timers: they run even while the object is inactive, and end with the component.
  void Invoke(const std::string& name, double delay, std::function<void()> fn);
  void InvokeRepeating(const std::string& name, double first, double interval, std::function<void()> fn);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;
  bool IsInvoking() const;

  // Routines: they run while the object is active and end with the component.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(Coroutine c);
  void StopAllCoroutines();

  // Hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  // An engine message addressed to this object by name (the platform bridge's answers).
  virtual void OnMessage(const std::string& /*method*/, const std::string& /*argument*/) {}
 private:
  friend class GameObject;
  friend class Engine;
  friend void Destroy(Component&);
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroying_ = false;
  bool updates_ = true;  // the class overrides Update (AddComponent tells)
};

// A prefab is a factory that fills a fresh object; Instantiate makes it the last child of a parent.
struct Prefab {
  std::string name;
  std::function<void(GameObject&)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

class GameObject : public Object {
 public:
  // Makes an object as the last child of parent, or as a root of the scene being built or the
  // active scene.
  static GameObject& Create(const std::string& name, GameObject* parent = nullptr);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(const std::string& t) const { return tag_ == t; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  GameObject* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject& GetChild(int index) const { return *children_.at(index); }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // Moves this object under newParent (nullptr: a root of its scene) as the last child.
  void SetParent(GameObject* newParent);
  // The direct or deeper child with this name, depth first; nullptr if none.
  GameObject* FindChild(const std::string& name) const;
  // The same for a child that must be there: throws std::logic_error naming both when it is not.
  GameObject& Child(const std::string& name) const;
  Scene& scene() const { return *scene_; }

  RectTransform& transform() const { return *rect_; }

  template <class T, class... A> T& AddComponent(A&&... args);
  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Visits this object and its descendants depth first.
  void Walk(const std::function<void(GameObject&)>& fn, bool includeInactive = true);
  bool destroying() const { return destroying_; }

 private:
  friend class Engine;
  friend class Scene;
  friend void Destroy(GameObject&);
  friend void DontDestroyOnLoad(GameObject&);
  GameObject(std::string name, Scene* scene);
  Component& Attach(std::unique_ptr<Component> c);
  void PropagateActive(bool wasActive);

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool destroying_ = false;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  RectTransform* rect_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Destruction takes effect at the end of the frame.
void Destroy(GameObject& object);
void Destroy(Component& component);
void Destroy(GameObject* object);
// Keeps a root object (or the root of this object) across scene loads.
void DontDestroyOnLoad(GameObject& object);
GameObject& Instantiate(const Prefab& prefab, GameObject& parent);

// ---- templates ----

template <class T, class... A>
T& GameObject::AddComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto component = std::make_unique<T>(std::forward<A>(args)...);
  // The frame calls Update only on components whose class overrides it.
  component->updates_ = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  return static_cast<T&>(Attach(std::move(component)));
}

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
  return out;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  const_cast<GameObject*>(this)->Walk(
      [&](GameObject& g) {
        for (T* t : g.GetComponents<T>()) out.push_back(t);
      },
      includeInactive);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  auto all = GetComponentsInChildren<T>(includeInactive);
  return all.empty() ? nullptr : all.front();
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (T* t = g->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
