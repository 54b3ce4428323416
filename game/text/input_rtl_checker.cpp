/*
 * Copies an input field's text to a separate label on each edit, shaping it on the way when a
 * listed letter is found. The field is only read, so shaped text never feeds back into the typing.
 */
#include "game/text/input_rtl_checker.h"

#include <algorithm>

#include "sdk/engine/bind.h"
#include "sdk/rtl/rtl_fix.h"
#include "sdk/rtl/unicode.h"

namespace lumvero {

void InputRtlChecker::Check(engine::InputField& input) {
  engine::Text* output = outputTextView.get();
  if (!output) return;
  // Decoded to whole code points first, because these letters take two bytes each in UTF-8 and
  // could not be matched or replaced as single chars.
  std::u32string typed = rtl::DecodeUtf8(input.text());
  const bool persian = std::any_of(typed.begin(), typed.end(), [](char32_t c) {
    return std::find(farsiChars.begin(), farsiChars.end(), c) != farsiChars.end();
  });
  if (!persian) {
    output->text = input.text();
    return;
  }
  std::replace(typed.begin(), typed.end(), char32_t{0x06CC}, char32_t{0x064A});
  output->text = rtl::Fix(rtl::EncodeUtf8(typed), false, true);
}

void InputRtlChecker::Watch(engine::InputField& input) {
  input.onValueChanged.AddListener(engine::Bind(
      *this, [](InputRtlChecker& self, engine::InputField& field, const std::string&) { self.Check(field); }, input));
}

}  // namespace lumvero
