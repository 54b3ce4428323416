#pragma once
// The look switches beyond the sound ones: larger text and a high-contrast look, each an integer
// preference (1 on, anything else off; off by default). The front end reads them as it draws.
namespace lumvero {

class DisplaySettings {
 public:
  static constexpr const char* kLargerTextKey = "LargerText";
  static constexpr const char* kHighContrastKey = "HighContrast";
  static constexpr float kLargerTextScale = 1.15f;

  static bool LargerText();
  static bool HighContrast();
  static void SetLargerText(bool on);
  static void SetHighContrast(bool on);
  // The factor on every label's font size: kLargerTextScale with larger text, else 1.
  static float TextScale();
};

}  // namespace lumvero
