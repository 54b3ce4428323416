#pragma once
// Store: the wallet operations every part of the game credits and spends coins through, and
// the base of the market adapters (which override the market identity below).
#include <functional>
#include <string>

#include "game/progress/coin_collect_animator.h"
#include "game/progress/i_window.h"
#include "sdk/engine/core/game_object.h"
#include "sdk/engine/core/object.h"
#include "sdk/engine/core/scene.h"

namespace lumvero {

class Server;

class Store : public engine::Component {
 public:
  // The most recently started Store, or nullptr.
  static Store* GetInstance();

  // Credits coins, saves, then plays the coin animation; the wallet labels count when it has
  // run (the scene's animation events).
  void PurchaseMoney(int amount);
  // Spends coins if the balance covers them (saves, refreshes the wallet, plays the spend
  // sound); otherwise opens the store help and changes nothing.
  bool SpendMoney(int amount);
  // A grant from outside a scene's own wallet: through the started Store's PurchaseMoney when
  // there is one and `animate`, else credited, saved and counted at once; `record` joins the commit.
  static void Grant(int amount, bool animate = true, std::function<void()> record = nullptr);
  // The coin animation of this wallet, for a payment (throws without an animator).
  std::function<std::string()> CoinAnimation();
  void ShowStoreHelp();
  void SpendMoneySFX();
  void PurchaseMoneySFX();

  // The scene's Server: the `server` field, else found in the loaded scenes and kept.
  template <class S = Server>
  S* GetServer();

  // Market identity: the wallet component answers with the adapter in `store`; empty without one.
  virtual std::string PackageName() const;
  virtual std::string NameFa() const;
  virtual std::string NameEn() const;
  virtual std::string DownloadLink() const;
  // Opens the market's rate page through the adapter in `store`, if it is another component.
  virtual void RateUs();

  engine::Ref<IWindow> storeHelp;  // the Alert shown when the balance is too low
  engine::Ref<Store> store;        // the market adapter in use
  engine::Ref<engine::Component> server;
  engine::Ref<CoinCollectAnimator> coinCollectAnimator;

  void Start() override;

 private:
  const Store* Adapter() const;
  static engine::Ref<Store> instance_;
};

template <class S>
S* Store::GetServer() {
  if (!server) server = engine::Ref<engine::Component>(engine::FindObjectOfType<S>());
  return static_cast<S*>(server.get());
}

}  // namespace lumvero
