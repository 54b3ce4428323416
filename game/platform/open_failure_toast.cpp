#include "game/platform/open_failure_toast.h"

#include "game/platform/android_utility.h"
#include "sdk/engine/application.h"
#include "sdk/l10n/localization_manager.h"

namespace lumvero {

void OpenFailureToast::Update() {
  if (engine::Application::TakeOpenFailure())
    AndroidUtility::ShowToast(l10n::LocalizationManager::GetTranslation("open_failed"));
}

}  // namespace lumvero
