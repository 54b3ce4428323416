/*
 * Unescapes the text once, then hands it to the first label found beside the component. The
 * right-to-left mesh is looked for before the plain label, so it wins when both are present.
 */
#include "game/text/custom_text.h"

#include <stdexcept>

#include "game/text/text_direction.h"
#include "sdk/engine/ui.h"
#include "sdk/rtl/rtl_text_mesh.h"

namespace lumvero {
namespace {

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement is never searched again. `from`
  // must not be empty: an empty string matches everywhere and the loop would not end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

void CustomText::SetText(const std::string& input) {
  const std::string text = ReplaceAll(ReplaceAll(input, "\\n", "\n"), "\\t", "\t");
  if (auto* mesh = GetComponent<rtl::RtlTextMesh>()) {
    // Latin text in a left-to-right language is shown as it stands.
    if (NeedsShaping(text))
      mesh->SetText(text);
    else
      mesh->SetUnshaped(text);
  } else if (auto* label = GetComponent<engine::Text>()) {
    label->text = text;
  } else {
    throw std::runtime_error("the game object at least must has Text Component");
  }
}

void CustomText::SetText(int number) { SetText(std::to_string(number)); }

}  // namespace lumvero
