#include "game/progress/wallet.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/progress/state.h"
#include "sdk/engine/prefs.h"
#include "tests/game/progress/progress_fixture.h"

namespace lumvero {
namespace {

using engine::PlayerPrefs;

class WalletTest : public testing::ProgressFixture {
 protected:
  // A scene with a State and one wallet label showing the stored balance.
  void Boot(int balance) {
    PlayerPrefs::SetInt("CurrentMoney", balance);
    BootScene("Game Scene", [](engine::Scene&) {
      engine::GameObject::Create("State").AddComponent<State>();
      WalletLabel("Wallet", "0");
    });
    Step();
    StepSeconds(2);
  }

  static std::string Label() { return engine::FindWithTag(wallet::kTag)->GetComponent<engine::Text>()->text; }
  static int Stored() { return PlayerPrefs::GetInt("CurrentMoney", -1); }
};

// What each step saw when it ran, in the order the steps ran.
struct Seen {
  std::vector<std::string> steps;
  int balanceInRecord = -1;
  int storedAtAnimation = -1;
  std::string labelAtAnimation;
};

TEST_F(WalletTest, PaysInOrderChangeCommitAnimateCount) {
  struct Case {
    const char* name;
    int balance, coins;
    bool mustCover, animated, counted;
    bool paid;
    int after;
  } cases[] = {
      {"credit with the coin animation", 100, 25, false, true, true, true, 125},
      {"credit without an animation", 100, 25, false, false, true, true, 125},
      {"credit left to the animation's end", 100, 25, false, true, false, true, 125},
      {"spend covered", 40, -40, true, false, true, true, 0},
      {"spend not covered", 39, -40, true, true, true, false, 39},
      {"a spend that need not be covered", 30, -40, false, false, true, true, -10},
      {"nothing", 100, 0, true, false, true, true, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine::Reset();
    PlayerPrefs::DeleteKey("recorded");
    Boot(c.balance);
    ASSERT_EQ(Label(), std::to_string(c.balance));

    Seen seen;
    wallet::Payment payment = wallet::Payment(c.coins).Recording([&] {
      seen.steps.push_back("record");
      seen.balanceInRecord = State::CurrentMoney;
      PlayerPrefs::SetInt("recorded", 1);
    });
    if (c.mustCover) payment.MustCover();
    if (!c.counted) payment.Uncounted();
    if (c.animated)
      payment.Animated([&] {
        seen.steps.push_back("animate");
        seen.storedAtAnimation = Stored();
        seen.labelAtAnimation = Label();
        return std::string();
      });

    EXPECT_EQ(wallet::Pay(payment), c.paid);
    EXPECT_EQ(State::CurrentMoney, c.after);
    EXPECT_EQ(Stored(), c.after);
    EXPECT_EQ(PlayerPrefs::GetInt("recorded", 0), c.paid ? 1 : 0);
    std::vector<std::string> steps;
    if (c.paid) steps.push_back("record");
    if (c.paid && c.animated) steps.push_back("animate");
    EXPECT_EQ(seen.steps, steps);
    if (c.paid) {
      EXPECT_EQ(seen.balanceInRecord, c.after);
    }
    if (c.paid && c.animated) {
      EXPECT_EQ(seen.storedAtAnimation, c.after);                   // committed before the animation
      EXPECT_EQ(seen.labelAtAnimation, std::to_string(c.balance));  // counted after it
    }

    StepSeconds(2);
    // Counting reloads the balance from the store: an uncommitted change would be lost here.
    EXPECT_EQ(State::CurrentMoney, c.after);
    EXPECT_EQ(Label(), std::to_string(c.paid && c.counted ? c.after : c.balance));
  }
}

TEST_F(WalletTest, AFailingRecordChangesNothingAndNothingFollows) {
  Boot(100);
  bool animated = false;
  const wallet::Payment payment = wallet::Payment(50)
                                      .Recording([] {
                                        PlayerPrefs::SetInt("recorded", 1);
                                        throw std::runtime_error("disk full");
                                      })
                                      .Animated([&] { return animated = true, std::string(); });
  EXPECT_THROW(wallet::Pay(payment), std::runtime_error);
  EXPECT_EQ(State::CurrentMoney, 100);
  EXPECT_EQ(Stored(), 100);
  EXPECT_FALSE(PlayerPrefs::HasKey("recorded"));
  EXPECT_FALSE(animated);
}

TEST_F(WalletTest, AFailingAnimationIsLoggedAndThePaymentStandsAndCounts) {
  Boot(100);
  EXPECT_TRUE(wallet::Pay(wallet::Payment(30).Animated([] { return std::string("no animator"); })));
  EXPECT_EQ(Stored(), 130);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "coin animation failed: no animator"));
  StepSeconds(2);
  EXPECT_EQ(Label(), "130");
}

TEST_F(WalletTest, InsideACallersTransactionTheCommitIsTheCallers) {
  Boot(100);
  EXPECT_THROW(PlayerPrefs::Transaction([] {
                 wallet::Pay(wallet::Payment(20).Uncounted());
                 throw std::runtime_error("the caller's own change failed");
               }),
               std::runtime_error);
  EXPECT_EQ(Stored(), 100);
}

}  // namespace
}  // namespace lumvero
