/*
 * Shows one step of the named group per call; with 3 steps, the fourth call records the group as
 * seen and hides the object.
 */
#include "game/screens/menu_tutorial.h"

#include <algorithm>

#include "game/screens/reverse_mask.h"
#include "sdk/engine/prefs.h"

namespace lumvero {

void MenuTutorial::GoToNext(const std::string& groupKey) {
  auto group = std::find_if(helps.begin(), helps.end(), [&](const Help& h) { return h.key == groupKey; });
  if (group == helps.end() || !group->items) return;
  const auto& items = *group->items;
  if (index < static_cast<int>(items.size())) {
    if (reverseMask) StartCoroutine(reverseMask->GoTo(items[static_cast<std::size_t>(index)], kMoveSeconds, 0));
    index += 1;
    return;
  }
  engine::PlayerPrefs::SetInt("Tutorial" + groupKey, 1);
  gameObject().SetActive(false);
  // The groups share this counter, so the reset lets the next tour begin at its first step.
  index = 0;
}

}  // namespace lumvero
