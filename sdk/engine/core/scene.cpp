#include "sdk/engine/core/scene.h"

#include "sdk/engine/core/engine.h"
#include "sdk/engine/core/log.h"

namespace engine {

Scene::~Scene() { roots_.clear(); }

void Scene::Walk(const std::function<void(GameObject&)>& fn, bool includeInactive) const {
  for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->Walk(fn, includeInactive);
}

void SceneManager::SetBuildList(std::vector<SceneEntry> entries) { Engine::Get().buildList = std::move(entries); }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Engine::Get().buildList.size()); }

const std::string& SceneManager::NameOfBuildIndex(int index) {
  static const std::string none;
  auto& list = Engine::Get().buildList;
  return index >= 0 && index < static_cast<int>(list.size()) ? list[index].name : none;
}

void SceneManager::LoadScene(const std::string& name) {
  auto& list = Engine::Get().buildList;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].name == name) return Engine::Get().RequestLoad(static_cast<int>(i));
  Debug::LogError("Scene '" + name + "' couldn't be loaded because it is not in the build list");
}

void SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                    " couldn't be loaded because it is not in the build list");
    return;
  }
  Engine::Get().RequestLoad(buildIndex);
}

Scene& SceneManager::GetActiveScene() { return Engine::Get().activeScene(); }

void WalkLoaded(const std::function<void(GameObject&)>& fn, bool includeInactive) {
  Engine& e = Engine::Get();
  e.survivors().Walk(fn, includeInactive);
  e.activeScene().Walk(fn, includeInactive);
}

GameObject* FindWithTag(const std::string& tag) {
  GameObject* found = nullptr;
  WalkLoaded([&](GameObject& g) {
    if (!found && g.CompareTag(tag)) found = &g;
  }, false);
  return found;
}

std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  WalkLoaded([&](GameObject& g) {
    if (g.CompareTag(tag)) out.push_back(&g);
  }, false);
  return out;
}

GameObject* FindGameObject(const std::string& name) {
  GameObject* found = nullptr;
  WalkLoaded([&](GameObject& g) {
    if (!found && g.name() == name) found = &g;
  }, false);
  return found;
}

}  // namespace engine
