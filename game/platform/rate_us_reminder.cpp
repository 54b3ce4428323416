#include "game/platform/rate_us_reminder.h"

#include "game/progress/i_window.h"
#include "game/progress/state.h"
#include "sdk/engine/bind.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/prefs.h"

namespace lumvero {

void RateUsReminder::Start() {
  if (engine::PlayerPrefs::GetInt("RateUsShow", 0) == 1 || State::CurrentLevelReached <= kLastLevelWithout) return;
  engine::Debug::Log("event registered.");
  State* state = State::GetInstance();
  if (!state) return;
  StartCoroutine(state->DelayedActionCall(engine::Bind(*this, &RateUsReminder::ShowReminder), kDelay));
}

void RateUsReminder::ShowReminder() {
  engine::PlayerPrefs::SetInt("RateUsShow", 1);
  if (IWindow* shown = window ? window.get() : GetComponent<IWindow>()) shown->Show();
}

}  // namespace lumvero
