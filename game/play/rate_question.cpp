#include "game/play/rate_question.h"

#include <string>

#include "game/platform/android_utility.h"
#include "game/progress/utility.h"
#include "game/service/server.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/ui.h"

namespace lumvero {

void RateQuestion::SendQuestionRate(int rate) {
  if (Utility::HasInternet()) {
    for (std::size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i]) buttons[i]->Set(rate == static_cast<int>(i) + 1);
    // Locking comes before the send, so a further click cannot post the level again.
    for (auto& b : buttons)
      if (b)
        if (auto* button = b->GetComponent<engine::Button>()) button->interactable = false;
    if (server)
      server->SendQuestionRate(level, rate);
    else
      engine::Debug::LogWarning("no game service client: the rating of level " + std::to_string(level) + " is not sent");
    return;
  }
  // The buttons stay unlocked here; a later offline rating of the same level overwrites this one.
  engine::PlayerPrefs::SetInt("level_" + std::to_string(level), rate);
  AndroidUtility::ShowNoInternetToast();
}

}  // namespace lumvero
