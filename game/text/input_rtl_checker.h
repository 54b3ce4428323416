#pragma once
// InputRtlChecker: mirrors what the player types into an input field onto a read-only label,
// shaped when the typing is in Persian script. The field keeps the raw text.
#include <array>

#include "sdk/engine/core/game_object.h"
#include "sdk/engine/ui.h"

namespace lumvero {

class InputRtlChecker : public engine::Component {
 public:
  engine::Ref<engine::Text> outputTextView;  // set in the scene

  // The letters whose presence marks typed text as Persian script. The Arabic yeh U+064A is in
  // it; the Persian yeh U+06CC is not.
  static constexpr std::array<char16_t, 33> farsiChars{
      0x0622, 0x0627, 0x0628, 0x067E, 0x062A, 0x062B, 0x062C, 0x0686, 0x062D, 0x062E, 0x062F,
      0x0630, 0x0631, 0x0632, 0x0698, 0x0633, 0x0634, 0x0635, 0x0636, 0x0637, 0x0638, 0x0639,
      0x063A, 0x0641, 0x0642, 0x06A9, 0x06AF, 0x0644, 0x0645, 0x0646, 0x0648, 0x0647, 0x064A};

  // Persian-script text: every U+06CC becomes U+064A and the label shows the shaping with vowel
  // marks dropped and Arabic-Indic digits; any other text is shown as typed.
  void Check(engine::InputField& input);
  // Runs Check on every edit of the field.
  void Watch(engine::InputField& input);
};

}  // namespace lumvero
