#include "game/progress/utility.h"

#include <vector>

#include "game/content/languages.h"
#include "sdk/engine/application.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/prefs.h"
#include "sdk/l10n/localization_manager.h"

namespace lumvero {

// random_ refers to the generator inside this object; a member-wise copy would go on using the
// original's.
Utility::Utility() : random_(own_) {}

Utility::Utility(Random& random) : random_(random) {}

bool Utility::IsFirstTimeStartGame() { return engine::PlayerPrefs::GetInt("IsFirstTimeStartGame", 0) == 0; }

void Utility::SetFirstTimeAsDone() { engine::PlayerPrefs::SetInt("IsFirstTimeStartGame", 1); }

bool Utility::IsRegistered() { return engine::PlayerPrefs::GetInt("is_registered", 0) == 1; }

// Tells that a network is reachable, not that the game server answers.
bool Utility::HasInternet() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

Languages Utility::GetDefaultLanguage() {
  return LanguageFromName(l10n::LocalizationManager::StoredLanguage());
}

bool Utility::IsRTL() const {
  std::string language = l10n::LocalizationManager::StoredLanguage();
  if (language.empty()) language = "Persian";
  return language == "Fazari" || language == "Persian";
}

void Utility::RemoveChildren(engine::RectTransform& t) {
  std::vector<engine::GameObject*> children;
  for (auto& child : t.gameObject().children()) children.push_back(child.get());
  for (auto* child : children) engine::Destroy(*child);
}

void Utility::ReverseChildren(engine::RectTransform& t) {
  std::vector<engine::GameObject*> children;
  for (auto& child : t.gameObject().children()) children.push_back(child.get());
  // Each child in turn goes to the front: A B C becomes B A C, then C B A.
  for (auto* child : children) child->SetAsFirstSibling();
}

engine::RectTransform* Utility::RecursiveFind(engine::RectTransform& t, const std::string& name) {
  if (t.gameObject().name() == name) return &t;
  // A match deep under the first child wins over a direct child further on.
  for (int i = 0; i < t.childCount(); ++i)
    if (auto* found = RecursiveFind(t.GetChild(i), name)) return found;
  return nullptr;
}

}  // namespace lumvero
