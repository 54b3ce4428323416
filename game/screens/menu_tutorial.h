#pragma once
// MenuTutorial: a guided tour of a screen in named groups of steps. Each GoToNext moves the
// spotlight of the ReverseMask to the group's next control and shows its tip; after the last
// step the tutorial hides itself and records the group as seen ("Tutorial" + key = 1).
#include <optional>
#include <string>
#include <vector>

#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/core/rect_transform.h"
#include "sdk/engine/ui.h"

namespace lumvero {

class ReverseMask;

class MenuTutorial : public engine::Component {
 public:
  struct Help {
    struct HelpItem {
      engine::Ref<engine::RectTransform> position;  // the control the spotlight goes to
      std::string text;                             // the tip
      // Buttons whose click actions run once the spotlight has arrived.
      std::optional<std::vector<engine::Ref<engine::Button>>> actions;
    };
    std::string key;
    std::optional<std::vector<HelpItem>> items;
  };

  static constexpr double kMoveSeconds = 0.3;

  engine::Ref<ReverseMask> reverseMask;
  std::vector<Help> helps;
  int index = 0;  // the next step to show; one counter for all groups

  // The scene wires this to the tutorial's controls with the group's key.
  void GoToNext(const std::string& groupKey);
};

}  // namespace lumvero
