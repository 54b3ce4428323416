// The daily reward's claim button against a scripted service, and version strings compared part
// by part.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/service/online_failure.h"
#include "game/service/requests.h"
#include "game/service/version_compare.h"
#include "sdk/l10n/localization_manager.h"
#include "tests/game/service/online_fixture.h"
#include "tests/support/form_fields.h"

namespace service_testing {
namespace {

using lumvero::FreeDailyReward;
using lumvero::State;

class DailyRewardTest : public OnlineFixture {
 protected:
  // A registered device whose start-up synchronisation is answered, with a claim button.
  FreeDailyReward& Boot(bool registered = true) {
    if (registered) Registered();
    engine::PlayerPrefs::SetInt("CurrentMoney", 100);
    engine::PlayerPrefs::SetInt("LevelReached", 1);
    server.Script("Synchronize", {200, R"({"status":true})"});
    BootOnline();
    if (registered) Posted(1);
    Drain();
    auto& object = engine::GameObject::Create("Claim");
    auto& button = object.AddComponent<engine::Button>();
    auto& reward = object.AddComponent<FreeDailyReward>();
    reward.button = &button;
    reward.server = &client();
    engine::Ref<FreeDailyReward> ref(reward);
    button.onClick.AddListener([ref] {
      if (ref) ref->OnClickDailyReward();
    });
    return reward;
  }
  engine::Button& ClaimButton() { return *Find("Claim").GetComponent<engine::Button>(); }
};

// One service reply and what it must leave behind: the coin balance, whether the button can be
// pressed again, and the toasts in order.
struct ClaimCase {
  const char* name;
  std::string reply;
  int money;
  bool clickable;
  std::vector<std::string> toasts;
};
// Makes GoogleTest print the case's name in place of the struct's raw bytes.
void PrintTo(const ClaimCase& c, std::ostream* os) { *os << c.name; }
class ClaimTest : public DailyRewardTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(ClaimTest, CreditsWhatTheServiceGrants) {
  const ClaimCase& c = GetParam();
  server.Script("DailyReward", {200, c.reply});
  Boot();
  ASSERT_TRUE(Click(ClaimButton()));
  EXPECT_FALSE(ClaimButton().interactable) << "disabled while the claim is in flight";
  Posted(2);
  Drain();
  EXPECT_EQ(testing_support::KeptFields(To("DailyReward").at(0).fields), (std::vector<std::pair<std::string, std::string>>{
                                                {"unique_id", engine::SystemInfo::deviceUniqueIdentifier()},
                                                {"language", l10n::LocalizationManager::CurrentLanguage()}}));
  EXPECT_EQ(State::CurrentMoney, c.money);
  EXPECT_EQ(StoredMoney(), c.money);
  EXPECT_EQ(ClaimButton().interactable, c.clickable);
  std::vector<std::string> toasts = c.toasts;
  for (auto& t : toasts)
    if (t.starts_with("online_")) t = l10n::LocalizationManager::GetTranslation(t);
  EXPECT_EQ(Toasts(), toasts);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ClaimTest,
    ::testing::Values(
        ClaimCase{"Granted", R"({"status":true,"message":"m","coins":25})", 125, true, {"m"}},
        ClaimCase{"AlreadyClaimed", R"({"status":false,"message":"tomorrow","coins":25})", 100, false, {"tomorrow"}},
        ClaimCase{"RefusedSilently", R"({"status":false,"message":""})", 100, false, {""}},
        // Not the service's answer: the player is told and may try again.
        ClaimCase{"NoReply", "not json", 100, true, {"online_refused"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed claim is told and may be tried again; it stays kept, to be asked again at the next
// start with its request id.
TEST_F(DailyRewardTest, AnHttpErrorIsToldAndTheButtonOffersAnotherTry) {
  server.Script("DailyReward", {500, "down"});
  Boot();
  Click(ClaimButton());
  Posted(2);
  Drain();
  EXPECT_TRUE(ClaimButton().interactable);
  EXPECT_EQ(State::CurrentMoney, 100);
  EXPECT_EQ(Toasts(), std::vector<std::string>{l10n::LocalizationManager::GetTranslation("online_refused")});
  EXPECT_EQ(lumvero::Requests::Load("{}").requests.size(), 1u);
}

TEST_F(DailyRewardTest, AClaimWithoutAnAnswerInTimeIsGivenUpAndTold) {
  lumvero::online::SetInteractiveTimeoutSeconds(1);
  server.Script("DailyReward", {200, R"({"status":true,"message":"m","coins":25})", true});  // held back
  Boot();
  Click(ClaimButton());
  ASSERT_TRUE(StepUntil([&] { return !Toasts().empty(); }));
  EXPECT_EQ(Toasts(), std::vector<std::string>{l10n::LocalizationManager::GetTranslation("online_timed_out")});
  EXPECT_TRUE(ClaimButton().interactable);
  EXPECT_EQ(State::CurrentMoney, 100);
  EXPECT_FALSE(lumvero::online::ServiceReachable());
  server.Release();
  lumvero::online::SetInteractiveTimeoutSeconds(0);  // back to the default
  lumvero::online::ReportReached(true);
}

TEST_F(DailyRewardTest, TwoQuickTapsSendOneClaim) {
  // The last field holds the reply until Release, which keeps the claim in flight during the
  // second tap.
  server.Script("DailyReward", {200, R"({"status":true,"message":"m","coins":25})", true});
  Boot();
  EXPECT_TRUE(Click(ClaimButton()));
  // The first tap disabled the button, so this click is refused and a single claim credits 25
  // once.
  EXPECT_FALSE(Click(ClaimButton()));
  server.Release();
  Posted(2);
  Drain();
  EXPECT_EQ(To("DailyReward").size(), 1u);
  EXPECT_EQ(State::CurrentMoney, 125);
}

TEST_F(DailyRewardTest, WithoutNetworkOrRegistrationOnlyAToastIsShown) {
  Boot();
  SetOnline(false);
  Click(ClaimButton());
  ASSERT_EQ(Toasts().size(), 1u);
  EXPECT_EQ(Toasts()[0], "check your internet");
  EXPECT_TRUE(log.Contains("no internet"));
  SetOnline(true);
  engine::PlayerPrefs::SetInt("is_registered", 0);
  Click(ClaimButton());
  EXPECT_EQ(Toasts().back(), "player not registered...");
  EXPECT_TRUE(log.Contains("player is not registered."));
  Settle();
  EXPECT_EQ(To("DailyReward").size(), 0u);
  EXPECT_TRUE(ClaimButton().interactable);
}

TEST_F(DailyRewardTest, TheEndpointIsASetting) {
  server.Script("Claim2", {200, R"({"status":true,"message":"","coins":5})"});
  FreeDailyReward& reward = Boot();
  EXPECT_EQ(reward.DailyRewardUrl(), "DailyReward");
  // Changed before the click; the claim goes to the new endpoint and credits its 5 coins.
  reward.set_DailyRewardUrl("Claim2");
  Click(ClaimButton());
  Posted(2);
  Drain();
  EXPECT_EQ(To("Claim2").size(), 1u);
  EXPECT_EQ(State::CurrentMoney, 105);
}

// Two versions and the expected result of comparing a with b: 1, 0 or -1.
struct VersionPair {
  const char* a;
  const char* b;
  int order;
};
void PrintTo(const VersionPair& c, std::ostream* os) { *os << c.a << " vs " << c.b; }
class VersionOrderTest : public ::testing::TestWithParam<VersionPair> {};

TEST_P(VersionOrderTest, ComparesPartByPartAsNumbers) {
  const VersionPair& p = GetParam();
  EXPECT_EQ(lumvero::CompareVersions(p.a, p.b), p.order) << p.a << " vs " << p.b;
  // Swapping the arguments must negate the result, so each pair also covers the opposite order.
  EXPECT_EQ(lumvero::CompareVersions(p.b, p.a), -p.order) << p.b << " vs " << p.a;
}

// Parts compare as numbers, so 10 beats 9 in "1.2.10" and "02" equals "2". Missing parts count as
// 0, which makes "1.2" equal to "1.2.0" and an empty string equal to "0". A leading "v" or a
// "-beta" suffix does not stop the numbers from being read.
INSTANTIATE_TEST_SUITE_P(Pairs, VersionOrderTest,
                         ::testing::Values(VersionPair{"1.2.10", "1.2.9", 1}, VersionPair{"1.10", "1.9", 1},
                                           VersionPair{"1.3", "1.2.99", 1}, VersionPair{"1.2", "1.2.0", 0},
                                           VersionPair{"1.2", "1.2", 0}, VersionPair{"2", "1.99.99", 1},
                                           VersionPair{"v1.4", "1.3", 1}, VersionPair{"1.2.10-beta", "1.2.9", 1},
                                           VersionPair{"", "0", 0}, VersionPair{"", "0.1", -1},
                                           VersionPair{"1.02", "1.2", 0}));

TEST(VersionNumberTest, KeepsTheFirstTwoPartsAsOlderBuildsStoredThem) {
  // The third part is dropped, so this number cannot tell "1.2.10" from "1.2.9"; text without a
  // number gives 0.
  EXPECT_FLOAT_EQ(lumvero::VersionAsNumber("1.2.10"), 1.2f);
  EXPECT_FLOAT_EQ(lumvero::VersionAsNumber("1.25"), 1.25f);
  EXPECT_FLOAT_EQ(lumvero::VersionAsNumber("3"), 3.0f);
  EXPECT_FLOAT_EQ(lumvero::VersionAsNumber("x"), 0.0f);
}

}  // namespace
}  // namespace service_testing
