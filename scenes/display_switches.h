#pragma once
// The look switches on a settings window: larger text ("LargerTextSwitch") and the high-contrast
// look ("HighContrastSwitch"), each a button whose tick shows the stored state.
namespace lumvero {
class Alert;
}

namespace lumvero::scenes {

void AddDisplaySwitches(Alert& settings);

}  // namespace lumvero::scenes
