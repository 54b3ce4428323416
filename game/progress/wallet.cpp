#include "game/progress/wallet.h"

#include <exception>
#include <string>

#include "game/progress/state.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/prefs.h"

namespace lumvero::wallet {

namespace {

void Animate(const std::function<void()>& animate) {
  if (!animate) return;
  try {
    animate();
  } catch (const std::exception& e) {
    engine::Debug::LogWarning(std::string("coin animation failed: ") + e.what());
  }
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
  animator.SetInteger("scene", scene);
  animator.SetTrigger("action");
}

}  // namespace lumvero::wallet
