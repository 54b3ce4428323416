#include "game/progress/store.h"

#include <string>

#include "game/progress/i_music_player.h"
#include "game/progress/state.h"
#include "sdk/engine/log.h"
#include "sdk/engine/prefs.h"

namespace lumvero {

engine::Ref<Store> Store::instance_;

Store* Store::GetInstance() { return instance_.get(); }

void Store::Start() { instance_ = this; }

void Store::PurchaseMoney(int amount) {
  // The balance and its save are one commit with whatever the caller records beside it.
  engine::PlayerPrefs::Transaction([amount] {
    State::CurrentMoney += amount;
    State::SavePlayerPreferences();
  });
  if (!coinCollectAnimator)
    engine::Debug::LogWarning("coin animation failed: Store on \"" + name() + "\" has no coin animator");
  else if (!coinCollectAnimator->Play())
    engine::Debug::LogWarning("coin animation failed: \"" + coinCollectAnimator->name() + "\" has no Animator");
}

bool Store::SpendMoney(int amount) {
  if (State::CurrentMoney < amount) {
    Store* instance = GetInstance();
    (instance ? *instance : *this).ShowStoreHelp();
    return false;
  }
  engine::PlayerPrefs::Transaction([amount] {
    State::CurrentMoney -= amount;
    State::SavePlayerPreferences();
  });
  State::UpdateWallet();
  SpendMoneySFX();
  return true;
}

void Store::ShowStoreHelp() {
  if (storeHelp)
    storeHelp->Show();
  else
    engine::Debug::LogWarning("Store on \"" + name() + "\" has no store help window");
}

void Store::SpendMoneySFX() {
  if (auto* player = engine::FindObjectOfType<IMusicPlayer>()) player->PlaySpendCoinAudio();
}

void Store::PurchaseMoneySFX() {
  if (auto* player = engine::FindObjectOfType<IMusicPlayer>()) player->PlaySuccessfulPurchaseAudio();
}

const Store* Store::Adapter() const {
  const Store* adapter = store.get();
  return adapter == this ? nullptr : adapter;
}

std::string Store::PackageName() const { return Adapter() ? Adapter()->PackageName() : std::string(); }
std::string Store::NameFa() const { return Adapter() ? Adapter()->NameFa() : std::string(); }
std::string Store::NameEn() const { return Adapter() ? Adapter()->NameEn() : std::string(); }
std::string Store::DownloadLink() const { return Adapter() ? Adapter()->DownloadLink() : std::string(); }

void Store::RateUs() {
  if (Store* adapter = store.get(); adapter && adapter != this) adapter->RateUs();
}

}  // namespace lumvero
