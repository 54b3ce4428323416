#pragma once
// Wallet: the one way the coin balance changes. A payment is, in this order: the change of the
// balance (a credit, or a spend the balance must cover) and what the payer records beside it as
// one commit; the coin animation, where the payment has one; the wallet labels counting to the
// new balance.
#include <functional>
#include <string>
#include <utility>

#include "sdk/engine/animator.h"

namespace lumvero::wallet {

// The object tag of every label that shows the balance.
inline constexpr const char* kTag = "Wallet";
// The coin animation's "scene" for a level's prize and a rewarded video's reward.
inline constexpr int kPrizeCoinsScene = 3;

// wallet::Pay(Payment(10).Recording(...).Animated(...)): what changes and what follows.
struct Payment {
  explicit Payment(int coins) : coins(coins) {}
  // A spend the balance must cover; refused, changing nothing, when it does not.
  Payment& MustCover() { return mustCover = true, *this; }
  // The payer's own changes, in the same commit after the balance.
  Payment& Recording(std::function<void()> changes) { return record = std::move(changes), *this; }
  // The coin animation; it returns why it did not play ("" when it did): logged, the payment stands.
  Payment& Animated(std::function<std::string()> animation) { return animate = std::move(animation), *this; }
  // The labels are left alone: the coin animation's end, or the caller, counts them.
  Payment& Uncounted() { return refresh = false, *this; }

  int coins;  // added to the balance; a spend is negative
  bool mustCover = false;
  std::function<void()> record;
  std::function<std::string()> animate;
  bool refresh = true;
};

// Pays; false when a spend that must be covered is not (nothing changes). Inside a caller's
// preference transaction the commit is the caller's.
bool Pay(const Payment& payment);

// Counts every wallet label to the balance (after reloading the balance from the preferences).
void Refresh();

// The coin animation's parameters: the integer "scene" (which animation the controller plays),
// then the trigger "action".
void PlayCoins(engine::Animator& animator, int scene);

}  // namespace lumvero::wallet
