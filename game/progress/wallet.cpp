#include "game/progress/wallet.h"

#include <exception>
#include <string>

#include "game/content/scene_names.h"
#include "game/progress/state.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/prefs.h"

namespace lumvero::wallet {

namespace {

void Animate(const std::function<std::string()>& animate) {
  if (!animate) return;
  if (const std::string failed = animate(); !failed.empty())
    engine::Debug::LogWarning("coin animation failed: " + failed);
}

}  // namespace

bool Pay(const Payment& payment) {
  if (payment.mustCover && State::CurrentMoney + payment.coins < 0) return false;
  const int before = State::CurrentMoney;
  try {
    engine::PlayerPrefs::Transaction([&] {
      State::CurrentMoney += payment.coins;
      if (payment.record) payment.record();
      State::SavePlayerPreferences();
    });
  } catch (...) {
    State::CurrentMoney = before;  // nothing of a failed commit stands, in memory either
    throw;
  }
  Animate(payment.animate);
  if (payment.refresh) Refresh();
  return true;
}

void Refresh() { State::UpdateWallet(); }

void PlayCoins(engine::Animator& animator, int scene) {
  animator.SetInteger(kSceneInteger, scene);
  animator.SetTrigger(kCoinTrigger);
}

}  // namespace lumvero::wallet
