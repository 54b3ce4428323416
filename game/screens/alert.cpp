/*
 * Writes the given text to the two labels, skipping either one that is not set, so an alert may
 * lack one.
 */
#include "game/screens/alert.h"

#include "game/text/custom_text.h"

namespace lumvero {

void Alert::Set(const std::string& title, const std::string& content) {
  SetTitle(title);
  SetContent(content);
}

void Alert::SetTitle(const std::string& title) {
  if (titleText) titleText->SetText(title);
}

void Alert::SetContent(const std::string& content) {
  if (contentText) contentText->SetText(content);
}

}  // namespace lumvero
