#pragma once
// Utility: small helpers used across the game: persisted flags, the internet and language
// tests, and operations on the object hierarchy. The static ones keep no state; the others are
// called on a freshly made instance.
#include <string>
#include <utility>
#include <vector>

#include "game/content/languages.h"
#include "game/progress/random.h"
#include "sdk/engine/core/rect_transform.h"

namespace lumvero {

class Utility {
 public:
  Utility();  // draws with a freshly seeded generator
  explicit Utility(Random& random);
  Utility(const Utility&) = delete;
  Utility& operator=(const Utility&) = delete;

  static bool IsFirstTimeStartGame();
  static void SetFirstTimeAsDone();
  static bool IsRegistered();  // "is_registered" is exactly 1
  static bool HasInternet();
  // The cards' language for the localisation service's current language; faz when unknown.
  static Languages GetDefaultLanguage();

  // Whether the current language (Persian when none is stored) runs right to left.
  bool IsRTL() const;
  // Destroys every direct child; they are gone at the end of the frame.
  void RemoveChildren(engine::RectTransform& t);
  void ReverseChildren(engine::RectTransform& t);
  // Depth first, pre-order, t itself first; nullptr when no object has this exact name.
  engine::RectTransform* RecursiveFind(engine::RectTransform& t, const std::string& name);
  // Draws an index from 0 to max inclusive, hands that element back through output and moves
  // it to the end of array. Callers keep max below the array's length.
  template <class T>
  std::vector<T>& RandomIndex(std::vector<T>& array, int max, T& output);

 private:
  Random own_;
  Random& random_;
};

template <class T>
std::vector<T>& Utility::RandomIndex(std::vector<T>& array, int max, T& output) {
  const int i = random_.Range(0, max);
  T chosen = array.at(static_cast<std::size_t>(i));
  array.erase(array.begin() + i);
  array.push_back(chosen);
  output = std::move(chosen);
  return array;
}

}  // namespace lumvero
