#pragma once
// Scenes: a build list of named builders, one active scene, and the survivors kept across loads.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/engine/core/game_object.h"

namespace engine {

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }
  bool building() const { return building_; }
  void Walk(const std::function<void(GameObject&)>& fn, bool includeInactive = true) const;

 private:
  friend class GameObject;
  friend class Engine;
  friend void DontDestroyOnLoad(GameObject&);
  std::string name_;
  int buildIndex_;
  bool building_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

struct SceneEntry {
  std::string name;
  std::function<void(Scene&)> build;  // fills the new scene with objects
};

class SceneManager {
 public:
  static void SetBuildList(std::vector<SceneEntry> entries);
  static int sceneCountInBuildSettings();
  static const std::string& NameOfBuildIndex(int index);
  // The load happens at the end of the frame; an unknown scene is logged and ignored.
  static void LoadScene(const std::string& name);
  static void LoadScene(int buildIndex);
  static Scene& GetActiveScene();
};

// Finding, over the active scene and the survivors, in tree order (survivors first).
template <class T> T* FindObjectOfType(bool includeInactive = false);
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false);
GameObject* FindWithTag(const std::string& tag);
std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
// The first active object with this name.
GameObject* FindGameObject(const std::string& name);

// Visits every object of the loaded scenes in tree order.
void WalkLoaded(const std::function<void(GameObject&)>& fn, bool includeInactive);

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  WalkLoaded(
      [&](GameObject& g) {
        for (T* t : g.GetComponents<T>()) out.push_back(t);
      },
      includeInactive);
  return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
  T* found = nullptr;
  WalkLoaded(
      [&](GameObject& g) {
        if (!found) found = g.GetComponent<T>();
      },
      includeInactive);
  return found;
}

}  // namespace engine
