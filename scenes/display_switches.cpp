/*
 * Adds two toggle rows to the frame of a settings window. A tap flips the stored value through the
 * row's setter, then reads it back through the getter to choose the tick's picture, so the picture
 * follows the setting and not a local copy. Positions are worked out once, from the interface
 * direction at the time of building.
 */
#include "scenes/display_switches.h"

#include <string>

#include "game/screens/alert.h"
#include "game/text/display_settings.h"
#include "game/text/text_direction.h"
#include "scenes/layout.h"
#include "scenes/localized.h"
#include "sdk/engine/bind.h"
#include "sdk/engine/ui.h"

namespace lumvero::scenes {

namespace {

const char* TickSprite(bool on) { return on ? "ui/toggle_on" : "ui/toggle_off"; }

void AddSwitch(engine::GameObject& frame, const std::string& name, float x, const std::string& term,
               bool (*get)(), void (*set)(bool)) {
  engine::GameObject& row = Node(name, &frame, At(x, -45, 340, 100));
  // The tick comes first in reading order: at the right in a right-to-left language.
  const float side = InterfaceIsRightToLeft() ? -1.0f : 1.0f;
  // In the 340-wide row the tick spans -170 to -80 and the caption -80 to 170, so they meet
  // without overlapping; a side of -1 mirrors both.
  engine::Image& tick = Panel("Tick", row, At(-125 * side, 0, 90, 90), engine::Color::white(), TickSprite(get()));
  tick.preserveAspect = true;
  TermLabel("Caption", row, At(45 * side, 0, 250, 100), term, 34);
  auto& button = row.AddComponent<engine::Button>();
  row.AddComponent<engine::Image>().color = engine::Color::clear();  // the whole row takes the tap
  button.onClick.AddListener(engine::Bind(tick, [get, set](engine::Image& t) {
    set(!get());
    t.sprite = TickSprite(get());
  }));
}

}  // namespace

void AddDisplaySwitches(Alert& settings) {
  engine::GameObject& frame = settings.gameObject().Child("Frame");
  const float side = InterfaceIsRightToLeft() ? -1.0f : 1.0f;  // the first switch where reading starts
  // Centres 380 apart with rows 340 wide leave a gap of 40.
  AddSwitch(frame, "LargerTextSwitch", -190 * side, "settings_larger_text", &DisplaySettings::LargerText,
            &DisplaySettings::SetLargerText);
  AddSwitch(frame, "HighContrastSwitch", 190 * side, "settings_high_contrast", &DisplaySettings::HighContrast,
            &DisplaySettings::SetHighContrast);
}

}  // namespace lumvero::scenes
