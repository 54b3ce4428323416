#include "game/platform/share_sheet.h"

#include "game/platform/android_utility.h"
#include "game/platform/bounded_text.h"
#include "sdk/android/desktop_backend.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/text_bounds.h"
#include "sdk/l10n/localization_manager.h"

namespace lumvero {

namespace {
// Null when the running backend is not the desktop one, which keeps Update idle.
android::DesktopBackend* Desktop() { return dynamic_cast<android::DesktopBackend*>(&android::backend()); }

// The message for a label: its lines kept, bounded as a long message is.
std::string Shown(const std::string& message) {
  return engine::BoundText(message, ShareSheet::kLongestShown, ShareSheet::kMostLines);
}
}  // namespace

void ShareSheet::Update() {
  android::DesktopBackend* desktop = Desktop();
  if (!desktop) return;
  std::optional<android::DesktopBackend::ShareSheet> sheet = desktop->TakeShareSheet();
  if (!sheet) return;
  // Kept whole, so a message cut for the label at 2000 code points or 40 lines is still copied in
  // full.
  message_ = sheet->text;
  if (titleText) titleText->SetText(BoundedLine(sheet->title, engine::kTitleChars));
  if (messageText) messageText->SetText(Shown(message_));
  if (window) window->Show();
}

void ShareSheet::OnClickCopy() {
  if (android::DesktopBackend* desktop = Desktop()) desktop->SetClipboardText(message_);
  engine::Debug::Log("share text copied");
  AndroidUtility::ShowToast(l10n::LocalizationManager::GetTranslation("share_copied"));
}

}  // namespace lumvero
