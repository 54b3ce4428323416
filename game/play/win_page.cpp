#include "game/play/win_page.h"

#include <vector>

#include "game/content/i_game_card.h"
#include "game/content/scene_names.h"
#include "game/platform/android_helper.h"
#include "game/play/rate_question.h"
#include "game/progress/state.h"
#include "game/screens/animation_helper.h"
#include "game/service/server.h"
#include "sdk/engine/application.h"
#include "sdk/engine/json.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/core/scene.h"
#include "sdk/l10n/localization_manager.h"

namespace lumvero {

void WinPage::HideNextLevelButton() {
  if (nextLevel) nextLevel->SetActive(false);
}

// Has to run before the player rates, since the rating is sent or stored under this level.
void WinPage::SetLevel(int level) {
  if (rateQuestion) rateQuestion->level = level;
}

void WinPage::PlayAnimation() {
  if (animationHelper) animationHelper->SetBoolTrue(kOpenBool);
}

void WinPage::StopAnimation() {
  if (animationHelper) animationHelper->SetBoolFalse(kOpenBool);
}

void WinPage::ReportLevel() {
  using l10n::LocalizationManager;
  AndroidHelper::Instance().ShowPromptBox(
      LocalizationManager::GetTranslation("report_title"), LocalizationManager::GetTranslation("report_message"),
      [server = server](const std::string& remark) {
        if (!Server::Reaches(server.get(), "WinPage", "SendReport")) return;
        std::vector<Pair> fields{{"unique_id", engine::SystemInfo::deviceUniqueIdentifier()},
                                 {"level", State::ActiveGameCard()->GetLevelNumber()},
                                 {"message", remark}};
        server->SendReport(
            std::move(fields),
            [](const ServiceReply& reply) {
              auto response = reply.Record<BaseResponse>();
              if (response && !response->message.empty())
                AndroidHelper::Instance().ShowAlert(LocalizationManager::GetTranslation("message_title"),
                                                    response->message);
            },
            online::TellAnd());
      },
      kReportRequestCode, LocalizationManager::GetTranslation("report_send"),
      LocalizationManager::GetTranslation("report_cancel"));
}

}  // namespace lumvero
