/*
 * Reads and writes the look switches straight through the engine's preferences. No copy is held
 * here, so a changed switch counts from the next read, the text scale included.
 */
#include "game/text/display_settings.h"

#include "sdk/engine/prefs.h"

namespace lumvero {

bool DisplaySettings::LargerText() { return engine::PlayerPrefs::GetInt(kLargerTextKey, 0) == 1; }

bool DisplaySettings::HighContrast() { return engine::PlayerPrefs::GetInt(kHighContrastKey, 0) == 1; }

void DisplaySettings::SetLargerText(bool on) { engine::PlayerPrefs::SetInt(kLargerTextKey, on ? 1 : 0); }

void DisplaySettings::SetHighContrast(bool on) { engine::PlayerPrefs::SetInt(kHighContrastKey, on ? 1 : 0); }

float DisplaySettings::TextScale() { return LargerText() ? kLargerTextScale : 1.0f; }

}  // namespace lumvero
