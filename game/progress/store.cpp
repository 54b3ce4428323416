#include "game/progress/store.h"

#include <string>

#include "game/progress/i_music_player.h"
#include "game/progress/state.h"
#include "sdk/engine/core/log.h"
#include "sdk/engine/prefs.h"
#include "game/progress/wallet.h"

namespace lumvero {

engine::Ref<Store> Store::instance_;

Store* Store::GetInstance() { return instance_.get(); }

void Store::Start() { instance_ = this; }

void Store::PurchaseMoney(int amount) { wallet::Pay(wallet::Payment(amount).Animated(CoinAnimation()).Uncounted()); }

bool Store::SpendMoney(int amount) {
  if (!wallet::Pay(wallet::Payment(-amount).MustCover())) {
    Store* instance = GetInstance();
    (instance ? *instance : *this).ShowStoreHelp();
    return false;
  }
  SpendMoneySFX();
  return true;
}

std::function<std::string()> Store::CoinAnimation() {
  return [this]() -> std::string {
    if (!coinCollectAnimator) return "Store on \"" + name() + "\" has no coin animator";
    if (!coinCollectAnimator->Play()) return "\"" + coinCollectAnimator->name() + "\" has no Animator";
    return "";
  };
}

void Store::Grant(int amount, bool animate, std::function<void()> record) {
  wallet::Payment payment = wallet::Payment(amount).Recording(std::move(record));
  Store* store = GetInstance();
  if (store && animate) payment.Animated(store->CoinAnimation()).Uncounted();
  wallet::Pay(payment);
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

// A store field that points at this component counts as none; forwarding to itself would recurse
// without end.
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
