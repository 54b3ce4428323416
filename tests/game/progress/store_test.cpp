#include "game/progress/store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/progress/coin_collect_animator.h"
#include "game/progress/i_window.h"
#include "game/progress/state.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/prefs.h"
#include "tests/game/progress/fake_music_player.h"
#include "tests/game/progress/progress_fixture.h"

namespace lumvero {
namespace {

// The scene's service client, as far as the wallet sees it.
class FakeServer : public engine::Component {};

using engine::PlayerPrefs;

// Counts how often the help window is opened, which is how the tests see a refused purchase.
class FakeWindow : public engine::Component, public IWindow {
 public:
  int shows = 0;
  void Show() override { shows++; }
  void Close() override {}
};

// Is itself a Store, so it can be set as the wallet's store and receive the calls passed on to it.
class MarketAdapter : public Store {
 public:
  std::string PackageName() const override { return "ir.mservices.market"; }
  std::string NameEn() const override { return "Myket"; }
  void RateUs() override { rates++; }
  int rates = 0;
};

class StoreTest : public testing::ProgressFixture {
 protected:
  enum class Coins { Animated, WithoutAnimator, None };

  void BootStore(int balance, bool withAnimator = true) {
    BootStore(balance, withAnimator ? Coins::Animated : Coins::None);
  }

  void BootStore(int balance, Coins coinsKind) {
    PlayerPrefs::SetInt("CurrentMoney", balance);
    BootScene("Game Scene", [coinsKind](engine::Scene&) {
      engine::GameObject::Create("State").AddComponent<State>();
      WalletLabel("Wallet", "0");
      engine::GameObject::Create("Music Player").AddComponent<testing::FakeMusicPlayer>();
      auto& store = engine::GameObject::Create("Store").AddComponent<Store>();
      store.storeHelp = &engine::GameObject::Create("Store Help").AddComponent<FakeWindow>();
      if (coinsKind != Coins::None) {
        auto& coins = engine::GameObject::Create("Coins");
        if (coinsKind == Coins::Animated) coins.AddComponent<engine::Animator>();
        store.coinCollectAnimator = &coins.AddComponent<CoinCollectAnimator>();
      }
    });
    Step();
    StepSeconds(2);
  }

  Store& TheStore() { return *Store::GetInstance(); }
  int Shows() { return Find("Store Help").GetComponent<FakeWindow>()->shows; }
  std::vector<std::string>& Sounds() { return Find("Music Player").GetComponent<testing::FakeMusicPlayer>()->calls; }
  std::string Wallet() { return Find("Wallet").GetComponent<engine::Text>()->text; }
};

// Spending the whole balance is allowed: 40 of 40 leaves 0, while 39 is too little for 40 and
// stays untouched. An amount of 0 succeeds even with an empty wallet and still plays the sound. A
// refusal makes no sound and opens the help window once.
TEST_F(StoreTest, SpendMoney) {
  struct Case {
    int balance, amount;
    bool spent;
    int after;
  } cases[] = {{40, 40, true, 0}, {39, 40, false, 39}, {100, 40, true, 60}, {0, 0, true, 0}, {0, 1, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.balance) + " - " + std::to_string(c.amount));
    engine::Engine::Reset();
    BootStore(c.balance);
    EXPECT_EQ(TheStore().SpendMoney(c.amount), c.spent);
    EXPECT_EQ(State::CurrentMoney, c.after);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentMoney", -1), c.after);
    EXPECT_EQ(Shows(), c.spent ? 0 : 1);
    EXPECT_EQ(Sounds(), c.spent ? std::vector<std::string>{"spend"} : std::vector<std::string>{});
    StepSeconds(1.5);
    EXPECT_EQ(Wallet(), std::to_string(c.after));
  }
}

// The credit is stored at once, but unlike SpendMoney it neither refreshes the label nor plays a
// sound. The animator gets the scene's build index as well as the trigger.
TEST_F(StoreTest, PurchaseMoneyCreditsSavesAndPlaysTheCoinAnimation) {
  BootStore(100);
  TheStore().PurchaseMoney(25);
  EXPECT_EQ(State::CurrentMoney, 125);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentMoney", -1), 125);
  auto* animator = Find("Coins").GetComponent<engine::Animator>();
  EXPECT_EQ(animator->GetInteger("scene"), engine::SceneManager::GetActiveScene().buildIndex());
  EXPECT_EQ(animator->TriggerCount("action"), 1);
  EXPECT_TRUE(Sounds().empty());
  StepSeconds(1.5);
  EXPECT_EQ(Wallet(), "100");  // the scene refreshes the labels itself
}

// Booted without the coin animator, so the animation cannot play. The coins must be kept and
// stored all the same, with the problem showing only as a warning in the log.
TEST_F(StoreTest, CreditStandsWhenTheCoinAnimationFails) {
  BootStore(100, false);
  TheStore().PurchaseMoney(10);
  EXPECT_EQ(State::CurrentMoney, 110);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentMoney", -1), 110);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "coin animation"));
}

TEST_F(StoreTest, CreditStandsWhenTheCoinsHaveNoAnimator) {
  BootStore(100, Coins::WithoutAnimator);
  TheStore().PurchaseMoney(10);
  EXPECT_EQ(State::CurrentMoney, 110);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentMoney", -1), 110);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "coin animation failed: \"Coins\" has no Animator"));
}

TEST_F(StoreTest, WalletSoundsGoToTheScenesMusicPlayer) {
  BootStore(100);
  TheStore().PurchaseMoneySFX();
  TheStore().SpendMoneySFX();
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"purchase", "spend"}));
}

// A search that finds nothing is not remembered, so a server added later is still found. Once
// found it is kept, and a second one in the scene changes nothing.
TEST_F(StoreTest, GetServerFindsTheScenesServerOnceAndKeepsIt) {
  BootStore(100);
  EXPECT_EQ(TheStore().GetServer<FakeServer>(), nullptr);
  auto& server = engine::GameObject::Create("Server").AddComponent<FakeServer>();
  EXPECT_EQ(TheStore().GetServer<FakeServer>(), &server);
  engine::GameObject::Create("Second Server").AddComponent<FakeServer>();
  EXPECT_EQ(TheStore().GetServer<FakeServer>(), &server);
}

TEST_F(StoreTest, WalletComponentAnswersWithItsMarketAdapter) {
  BootStore(100);
  Store& wallet = TheStore();
  EXPECT_EQ(wallet.NameEn(), "");
  wallet.RateUs();
  // A wallet set as its own adapter must answer as if it had none. Passing the call on to itself
  // would never end.
  wallet.store = &wallet;
  EXPECT_EQ(wallet.PackageName(), "");
  wallet.RateUs();

  auto& adapter = engine::GameObject::Create("Myket").AddComponent<MarketAdapter>();
  wallet.store = &adapter;
  EXPECT_EQ(wallet.NameEn(), "Myket");
  EXPECT_EQ(wallet.PackageName(), "ir.mservices.market");
  wallet.RateUs();
  // Exactly one: the two earlier RateUs calls came before the adapter was set and must not reach
  // it.
  EXPECT_EQ(adapter.rates, 1);
}

// The newest Store to start takes over as the instance. Destroying it leaves none, even though the
// first one is still in the scene, so callers must be ready for null.
TEST_F(StoreTest, InstanceIsTheLastStartedStoreUntilItIsDestroyed) {
  BootStore(100);
  Store* first = Store::GetInstance();
  auto& second = engine::GameObject::Create("Second Store").AddComponent<Store>();
  Step();
  EXPECT_EQ(Store::GetInstance(), &second);
  engine::Destroy(second.gameObject());
  Step();
  EXPECT_EQ(Store::GetInstance(), nullptr);
  EXPECT_NE(first, nullptr);
}

}  // namespace
}  // namespace lumvero
