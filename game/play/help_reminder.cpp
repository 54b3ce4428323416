#include "game/play/help_reminder.h"

#include "game/audio/music_player.h"
#include "game/content/scene_names.h"
#include "game/play/questioner.h"
#include "game/progress/utility.h"
#include "game/screens/alert.h"
#include "game/screens/close_button.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/core/rect_transform.h"
#include "sdk/engine/ui.h"

namespace lumvero {

void HelpReminder::Start() {
  // Only the first wait differs, 60 s or 300 s. With the question closed at 300 s and opened at
  // 302 s, the help comes with the retry at 305 s.
  const double first = Utility::IsFirstTimeStartGame() ? kFirstTimeDelay : kDelay;
  InvokeRepeating("ShowHelp", first, kRetry, [this] { ShowHelp(); });
  InvokeRepeating("HelpBlinkAnimation", kBlinkInterval, kBlinkInterval, [this] { HelpBlinkAnimation(); });
}

bool HelpReminder::QuestionOpen() const {
  // The Questioner must sit on the same object; without one the question counts as closed and the
  // help does not open.
  auto* questioner = GetComponent<Questioner>();
  return questioner && questioner->IsOpen();
}

void HelpReminder::ShowHelp() {
  if (!QuestionOpen()) {
    engine::Debug::LogWarning("questioner is closed.");
    return;
  }
  if (helpAlert) {
    helpAlert->Show();
    if (auto* closeButton = helpAlert->GetComponentInChildren<CloseButton>(true))
      if (auto* button = closeButton->GetComponent<engine::Button>()) {
        button->onClick.AddListener(*this, &HelpReminder::OnClose);
      }
  }

  if (questionMarkObject && questionMarkTemplate) {
    engine::GameObject* top = &questionMarkObject->gameObject();
    while (top->parent()) top = top->parent();
    engine::GameObject& copy = engine::Instantiate(questionMarkTemplate, *top);
    // The copy stands where the control is, drawn over everything under the same top object.
    const engine::RectTransform& original = questionMarkObject->transform();
    engine::RectTransform& placed = copy.transform();
    placed.sizeDelta = {original.CanvasRect().width, original.CanvasRect().height};
    placed.set_position(original.position());
    copy.SetAsLastSibling();
    questionMark = copy.GetComponent<engine::Animator>();
    if (questionMark) questionMark->SetTrigger(kActionTrigger);
  }
  CancelInvoke("ShowHelp");
}

void HelpReminder::HelpBlinkAnimation() {
  if (!QuestionOpen()) return;
  engine::Debug::Log("question is open");
  if (auto* player = MusicPlayer::GetInstance()) player->PlayClip(MusicPlayer::kMusicSource, clip);
  if (questionMarkObject) questionMarkObject->SetTrigger(kActionTrigger);
}

void HelpReminder::OnClose() {
  if (questionMark) engine::Destroy(questionMark->gameObject());
}

}  // namespace lumvero
