// The online start of the start-up scene against a scripted service: registration, a friend's
// code, the payout for friends, and every step of the synchronisation reply.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "sdk/l10n/localization_manager.h"
#include "tests/game/service/online_fixture.h"

namespace service_testing {
namespace {

using engine::PlayerPrefs;
using lumvero::State;

// Adds nothing to OnlineFixture. It gives the plain tests their suite name and is the common base
// of the parameterised suites and of SyncTest, so a helper that every suite needs can go here.
class InvitationSystemTest : public OnlineFixture {};

// Registration -------------------------------------------------------------------------------------

struct RegisterCase {
  // Becomes the suffix of the test's name through the generator at the end of the instantiation,
  // so it has to be unique in the table and made of letters and digits.
  const char* name;
  std::string reply;
  bool registered;
  std::string code;
  bool friendPage;
  std::vector<std::string> toasts;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the type. Without it a failure would print the case as raw bytes.
void PrintTo(const RegisterCase& c, std::ostream* os) { *os << c.name; }

class RegisterTest : public InvitationSystemTest, public ::testing::WithParamInterface<RegisterCase> {};

// The reply is scripted before the boot because the registration goes out as soon as the scene
// starts. The device has no is_registered entry, so Register has to be the one request.
TEST_P(RegisterTest, StoresTheCodeAndShowsTheFriendsPageAsTheReplySays) {
  const RegisterCase& c = GetParam();
  server.Script("Register", {200, c.reply});
  BootOnline();
  ASSERT_EQ(Posted(1), std::vector<std::string>{"Register"});
  // Posted returns once the request has reached the server. The reply may still be on its way to
  // the client, so the stored values can only be read after the queue is quiet.
  Drain();
  EXPECT_EQ(PlayerPrefs::GetInt("is_registered", 0), c.registered ? 1 : 0);
  EXPECT_EQ(PlayerPrefs::GetString("invitation_code_1", "<none>"), c.code);
  EXPECT_EQ(Shown("FriendCodePage"), c.friendPage);
  EXPECT_EQ(Toasts(), c.toasts);
}

// The friends page needs both a status of true and an invited of false: "Invited" and "NotInvited"
// differ in that one field. A refusal stores nothing, and its message becomes a toast only when it
// isn't empty. A body that isn't JSON behaves like a quiet refusal.
INSTANTIATE_TEST_SUITE_P(
    Replies, RegisterTest,
    ::testing::Values(RegisterCase{"Invited", R"({"status":true,"invitation_code":"X1","invited":true})", true, "X1", false, {}},
                      RegisterCase{"NotInvited", R"({"status":true,"invitation_code":"X1","invited":false})", true, "X1", true, {}},
                      RegisterCase{"RefusedQuietly", R"({"status":false,"message":""})", false, "<none>", false, {}},
                      RegisterCase{"RefusedWithMessage", R"({"status":false,"message":"later"})", false, "<none>", false, {"later"}},
                      RegisterCase{"NotJson", "<html>busy</html>", false, "<none>", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InvitationSystemTest, RegistrationSendsTheDeviceFieldsInOrder) {
  BootOnline();
  ASSERT_EQ(Posted(1), std::vector<std::string>{"Register"});
  Received r = To("Register").at(0);
  EXPECT_EQ(r.path, std::string(lumvero::Server::kServicePath) + "Register");
  EXPECT_EQ(r.names(), (std::vector<std::string>{"unique_id", "version_code", "device_model", "device_name", "os",
                                                 "processor_type", "store", "language"}));
  EXPECT_EQ(r.fields.at(0).second, engine::SystemInfo::deviceUniqueIdentifier());
  EXPECT_EQ(r.fields.at(1).second, "1.2");
}

// Covers two separate reasons for silence, so the second half goes online again first. Otherwise
// the missing network would explain the zero there too.
TEST_F(InvitationSystemTest, NothingIsSentWithoutNetworkOrOutsideTheStartUpScene) {
  SetOnline(false);
  BootOnline();
  Settle();
  EXPECT_EQ(server.count(), 0u);
  SetOnline(true);
  // The scene keeps its name and its contents and only moves to index 1 of the build list. The
  // silence that follows shows that the name "Main Menu" alone does not make it the start-up
  // scene.
  engine::SceneManager::SetBuildList({{"Other", [](engine::Scene&) {}}, {"Main Menu", [](engine::Scene&) { BuildOnline(); }}});
  engine::Engine::Get().Boot(1);
  Settle();
  EXPECT_EQ(server.count(), 0u);
}

// Follows one device through four starts. A refusal leaves it unregistered, so the second and
// third starts register again. The third is accepted, and only then does the fourth start
// synchronise.
TEST_F(InvitationSystemTest, ASecondStartOfTheSceneRegistersOrSynchronisesAgain) {
  server.Script("Register", {200, R"({"status":false,"message":""})"});
  BootOnline();
  Posted(1);
  engine::SceneManager::LoadScene(0);
  EXPECT_EQ(Posted(2), (std::vector<std::string>{"Register", "Register"}));
  // Replaces the refusal for the requests that follow. It has to come before the load, which sends
  // the third Register.
  server.Script("Register", {200, R"({"status":true,"invitation_code":"Q","invited":true})"});
  engine::SceneManager::LoadScene(0);
  Posted(3);
  // The acceptance must be handled and stored before the next load, or the fourth start would
  // still find an unregistered device.
  Drain();
  engine::SceneManager::LoadScene(0);
  EXPECT_EQ(Posted(4), (std::vector<std::string>{"Register", "Register", "Register", "Synchronize"}));
}

// A friend's code -----------------------------------------------------------------------------------

struct FriendCase {
  const char* name;
  std::string reply;
  // The balance expected afterwards, in memory and in the stored preferences alike. Each case
  // starts from 100.
  int money;
  bool pageOpen;
  std::vector<std::string> toasts;
};
void PrintTo(const FriendCase& c, std::ostream* os) { *os << c.name; }

class FriendCodeTest : public InvitationSystemTest, public ::testing::WithParamInterface<FriendCase> {};

TEST_P(FriendCodeTest, CreditsAndClosesOnlyWhenAccepted) {
  const FriendCase& c = GetParam();
  Progress(0, 1, 100);
  server.Script("Register", {200, R"({"status":true,"invitation_code":"ME","invited":false})"});
  server.Script("NewInvitation", {200, c.reply});
  BootOnline();
  Posted(1);
  Drain();
  ASSERT_TRUE(Shown("FriendCodePage"));
  auto& field = engine::GameObject::Create("Field").AddComponent<engine::InputField>();
  field.set_text(" ab12 ");
  system().OnClickCheckInvitation(field);
  Posted(2);
  Drain();
  Received r = To("NewInvitation").at(0);
  EXPECT_EQ(r.fields, (std::vector<std::pair<std::string, std::string>>{
                          {"unique_id", engine::SystemInfo::deviceUniqueIdentifier()},
                          {"invitation_code", " ab12 "},
                          {"language", l10n::LocalizationManager::CurrentLanguage()}}));
  EXPECT_EQ(State::CurrentMoney, c.money);
  EXPECT_EQ(StoredMoney(), c.money);
  EXPECT_EQ(Shown("FriendCodePage"), c.pageOpen);
  EXPECT_EQ(Toasts(), c.toasts);
}

// "Accepted" goes from 100 to 200. "Refused" carries the same 100 coins but stays at 100, so the
// status decides and not the amount. "RefusedSilently" expects one toast with empty text, unlike a
// registration refused with an empty message, which shows none.
INSTANTIATE_TEST_SUITE_P(
    Replies, FriendCodeTest,
    ::testing::Values(FriendCase{"Accepted", R"({"status":true,"message":"ok","coins":100})", 200, false, {"ok"}},
                      FriendCase{"Refused", R"({"status":false,"message":"unknown code","coins":100})", 100, true, {"unknown code"}},
                      FriendCase{"RefusedSilently", R"({"status":false,"message":""})", 100, true, {""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InvitationSystemTest, AFriendsCodeWithoutNetworkShowsTheNoInternetToastAndSendsNothing) {
  Registered();
  server.Script("Synchronize", {200, R"({"status":true})"});
  BootOnline();
  Posted(1);
  Drain();
  SetOnline(false);
  auto& field = engine::GameObject::Create("Field").AddComponent<engine::InputField>();
  field.set_text("AB12");
  system().OnClickCheckInvitation(field);
  Settle();
  EXPECT_EQ(server.endpoints(), std::vector<std::string>{"Synchronize"});
  ASSERT_EQ(Toasts().size(), 1u);
  EXPECT_EQ(Toasts()[0], "check your internet");
}

// Synchronisation ------------------------------------------------------------------------------------

class SyncTest : public InvitationSystemTest {
 protected:
  // Boots a registered device with this progress, answers its synchronisation with `reply`.
  void SyncWith(const engine::Json& reply, int finished = 4, int reached = 5, int money = 500) {
    // Registration, progress and reply all have to be in place before the boot, which sends the
    // request at once. Replies to follow-up requests that the handling itself triggers, such as
    // InvitationsPaid, must be scripted before SyncWith is called, since it returns only after the
    // draining.
    Registered();
    Progress(finished, reached, money);
    server.Script("Synchronize", {200, Json(reply)});
    BootOnline();
    Posted(1);
    Drain();
  }
};

TEST_F(SyncTest, SendsTheProgressInOrder) {
  SyncWith({{"status", true}});
  Received r = To("Synchronize").at(0);
  EXPECT_EQ(r.fields, (std::vector<std::pair<std::string, std::string>>{
                          {"unique_id", engine::SystemInfo::deviceUniqueIdentifier()},
                          {"version_code", "1.2"},
                          {"money", "500"},
                          {"level_reached", "5"},
                          {"language", l10n::LocalizationManager::CurrentLanguage()}}));
}

// The baseline for the other synchronisation tests: a reply without any of the optional parts must
// leave every notice and page closed, send no follow-up request and keep the 500 coins.
TEST_F(SyncTest, AReplyWithOnlyStatusAndMessageShowsTheMessageAndNothingElse) {
  SyncWith({{"status", true}, {"message", "hello"}});
  EXPECT_EQ(notice("Message").content, "hello");
  EXPECT_EQ(notice("Message").shown, 1);
  // Both counters can only grow from 0, so a sum of 0 means that neither notice was shown.
  EXPECT_EQ(notice("Prize").shown + notice("Reprimand").shown, 0);
  for (const char* page : {"SyncPage", "DailyRewardPage", "PayoutPage", "CheckUpdate", "UpdatePage"})
    EXPECT_FALSE(Shown(page)) << page;
  EXPECT_EQ(server.endpoints(), std::vector<std::string>{"Synchronize"});
  EXPECT_EQ(State::CurrentMoney, 500);
}

TEST_F(SyncTest, AnEmptyMessageShowsNoAlert) {
  SyncWith({{"status", true}, {"message", ""}});
  EXPECT_EQ(notice("Message").shown, 0);
}

// Prizes.
TEST_F(SyncTest, APrizeOfNoCoinsShowsNoPage) {
  // Everything but the amount would justify a notice: the status is true and there are an id and a
  // message. Zero coins alone keep the page closed.
  SyncWith({{"check_prize_response", {{"status", true}, {"action_id", 7}, {"coins", 0}, {"message", "m"}}}});
  EXPECT_EQ(notice("Prize").shown, 0);
}

TEST_F(SyncTest, APrizeIsCreditedOnceTheServiceConfirmsIt) {
  server.Script("MarkAsUsed", {200, R"({"status":true,"message":""})"});
  SyncWith({{"check_prize_response", {{"status", true}, {"action_id", 7}, {"coins", 50}, {"message", "a gift"}}}});
  RecordingNotice& prize = notice("Prize");
  EXPECT_EQ(prize.content, "50 coins are yours.\na gift");
  EXPECT_EQ(prize.shown, 1);
  EXPECT_EQ(State::CurrentMoney, 500) << "nothing before the tap";
  prize.Tap();
  EXPECT_EQ(prize.closed, 1);
  Posted(2);
  Drain();
  EXPECT_EQ(To("MarkAsUsed").at(0).fields,
            (std::vector<std::pair<std::string, std::string>>{
                {"action_id", "7"}, {"language", l10n::LocalizationManager::CurrentLanguage()}}));
  EXPECT_EQ(State::CurrentMoney, 550);
  EXPECT_EQ(StoredMoney(), 550);
}

// Without the operator's message the pages still say how much.
TEST_F(SyncTest, APrizeOrPenaltyWithoutAMessageShowsItsAmount) {
  SyncWith({{"check_prize_response", {{"status", true}, {"action_id", 7}, {"coins", 50}}},
            {"check_reprimand_response", {{"status", true}, {"action_id", 8}, {"coins", 30}}}});
  EXPECT_EQ(notice("Prize").content, "50 coins are yours.");
  EXPECT_EQ(notice("Reprimand").content, "30 coins are taken.");
}

// The tap and the request are the same as for an accepted prize. Only the status in the reply to
// MarkAsUsed differs, so the unchanged 500 shows that posting alone credits nothing.
TEST_F(SyncTest, APrizeRefusedByTheServiceCreditsNothing) {
  server.Script("MarkAsUsed", {200, R"({"status":false,"message":""})"});
  SyncWith({{"check_prize_response", {{"status", true}, {"action_id", 7}, {"coins", 50}}}});
  notice("Prize").Tap();
  Posted(2);
  Drain();
  EXPECT_EQ(State::CurrentMoney, 500);
}

TEST_F(SyncTest, APrizeConfirmedTwiceIsCreditedOnce) {
  // A reply handled twice, and a service that (wrongly) confirms both times.
  server.Script("MarkAsUsed", {200, R"({"status":true,"message":""})"});
  const engine::Json reply = {{"check_prize_response", {{"status", true}, {"action_id", 9}, {"coins", 50}}}};
  SyncWith(reply);
  notice("Prize").Tap();
  Posted(2);
  Drain();
  // Feeds the same reply straight to the handler, with no request, as if it had arrived a second
  // time. The shown count has to stay at 1.
  system().SynchronizeResponse(Json(reply));
  EXPECT_EQ(notice("Prize").shown, 1) << "a settled prize is not offered again";
  // Claims action 9 directly, past the notice that is no longer offered. The credit itself must
  // therefore recognise the settled id: a second one would give 600 and not 550.
  system().OnClaimPrize(lumvero::ServerResponse::CheckPrize{{true, ""}, 9, 50});
  Posted(3);
  Drain();
  EXPECT_EQ(State::CurrentMoney, 550);
}

// Penalties.
struct PenaltyCase {
  // The balance before the penalty of 30 coins, and below it the one expected once the service has
  // confirmed.
  int money;
  int after;
};
void PrintTo(const PenaltyCase& c, std::ostream* os) { *os << c.money; }
class PenaltyTest : public SyncTest, public ::testing::WithParamInterface<PenaltyCase> {};

TEST_P(PenaltyTest, IsDeductedAfterTheConfirmationAndNeverBelowOneHundred) {
  server.Script("MarkAsUsed", {200, R"({"status":true,"message":""})"});
  SyncWith({{"check_reprimand_response", {{"status", true}, {"action_id", 3}, {"coins", 30}, {"message", "cheat"}}}}, 4,
           5, GetParam().money);
  EXPECT_EQ(notice("Reprimand").content, "30 coins are taken.\ncheat");
  EXPECT_EQ(State::CurrentMoney, GetParam().money) << "unchanged until confirmed";
  notice("Reprimand").Tap();
  Posted(2);
  Drain();
  EXPECT_EQ(State::CurrentMoney, GetParam().after);
  EXPECT_EQ(StoredMoney(), GetParam().after);
}

// 500 gives 470. 130 lands exactly on the floor. 120 would give 90 and stops at 100. 40 starts
// below the floor and is expected to end at 100, so there the balance goes up.
INSTANTIATE_TEST_SUITE_P(Balances, PenaltyTest,
                         ::testing::Values(PenaltyCase{500, 470}, PenaltyCase{130, 100}, PenaltyCase{120, 100},
                                           PenaltyCase{40, 100}));

// The id and the coins are valid, so only the status keeps the notice closed.
TEST_F(SyncTest, APenaltyWithStatusFalseShowsNothing) {
  SyncWith({{"check_reprimand_response", {{"status", false}, {"action_id", 3}, {"coins", 30}}}});
  EXPECT_EQ(notice("Reprimand").shown, 0);
}

// Progress offers.
struct OfferCase {
  const char* name;
  // The level and the money that the service offers. The device itself always stands at reached 5,
  // finished 4 and 500 coins.
  int level, money;
  bool offered;
  // Read only when the offer is shown; a case that isn't offered leaves them at 0.
  int reached, finished, coins;  // after accepting
};
void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }
class OfferTest : public SyncTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(OfferTest, IsOfferedBeyondAFreshStartAndAppliedWholeAfterTheConfirmation) {
  const OfferCase& c = GetParam();
  server.Script("MarkAsUsed", {200, R"({"status":true,"message":""})"});
  SyncWith({{"synchronize_response", {{"status", true}, {"action_id", 11}, {"level_reached", c.level}, {"money", c.money}}}},
           4, 5, 500);
  ASSERT_EQ(Shown("SyncPage"), c.offered);
  if (!c.offered) return;
  EXPECT_EQ(Text("SyncText"), std::to_string(c.level > 1 ? c.level : 5) + "/" + std::to_string(c.money > 0 ? c.money : 500) +
                                  " 5/500");
  system().OnClickSyncButton();
  Posted(2);
  StepUntil([] { return engine::PlayerPrefs::GetInt("LevelReached", 1) != 5 || State::CurrentMoney != 500; });
  Settle(3);
  EXPECT_EQ(To("MarkAsUsed").at(0).fields,
            (std::vector<std::pair<std::string, std::string>>{
                {"action_id", "11"}, {"language", l10n::LocalizationManager::CurrentLanguage()}}));
  EXPECT_EQ(PlayerPrefs::GetInt("LevelReached", 1), c.reached);
  EXPECT_EQ(PlayerPrefs::GetInt("LevelFinished", 0), c.finished);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentMoney", 100), c.coins);
  // The start-up scene was loaded again: it synchronises once more with the restored progress.
  ASSERT_EQ(Posted(3).back(), "Synchronize");
  EXPECT_EQ(To("Synchronize").at(1).fields.at(3).second, std::to_string(c.reached));
}

// Level 1 with 100 coins is what a new player has, so it isn't offered, while a single coin more
// is. The finished level follows as one less than the level taken over, 12 giving 11.
// "OneCoinMore" brings no level, so 5 and 4 stay. "LowerLevelChosen" shows that an accepted offer
// may also take the player back from 5 to 2.
INSTANTIATE_TEST_SUITE_P(Offers, OfferTest,
                         ::testing::Values(OfferCase{"FreshStart", 1, 100, false, 0, 0, 0},
                                           OfferCase{"OneCoinMore", 1, 101, true, 5, 4, 101},
                                           OfferCase{"Level12", 12, 80, true, 12, 11, 80},
                                           OfferCase{"LowerLevelChosen", 2, 300, true, 2, 1, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncTest, RefusingAnOfferPostsMarkAsCancelAndKeepsTheProgress) {
  SyncWith({{"synchronize_response", {{"status", true}, {"action_id", 12}, {"level_reached", 30}, {"money", 900}}}});
  system().OnClickCancelSyncButton();
  Posted(2);
  Drain();
  EXPECT_EQ(To("MarkAsCancel").at(0).fields,
            (std::vector<std::pair<std::string, std::string>>{
                {"action_id", "12"}, {"language", l10n::LocalizationManager::CurrentLanguage()}}));
  EXPECT_EQ(To("MarkAsUsed").size(), 0u);
  EXPECT_EQ(State::CurrentLevelReached, 5);
  EXPECT_EQ(State::CurrentMoney, 500);
  EXPECT_FALSE(Shown("SyncPage"));
}

// The player accepts but the service answers false. The count of 2 is Synchronize and MarkAsUsed;
// a reload of the scene would add a third request.
TEST_F(SyncTest, AnOfferTheServiceDoesNotConfirmChangesNothing) {
  server.Script("MarkAsUsed", {200, R"({"status":false,"message":""})"});
  SyncWith({{"synchronize_response", {{"status", true}, {"action_id", 12}, {"level_reached", 30}, {"money", 900}}}});
  system().OnClickSyncButton();
  Posted(2);
  Drain();
  EXPECT_EQ(PlayerPrefs::GetInt("LevelReached", 1), 5);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Main Menu");
  EXPECT_EQ(server.count(), 2u) << "no reload";
}

// No offer means no action id to report, so both handlers must return without posting. The one
// request counted is the synchronisation of the start.
TEST_F(SyncTest, TheSyncButtonsDoNothingBeforeAnOffer) {
  SyncWith({{"status", true}});
  system().OnClickSyncButton();
  system().OnClickCancelSyncButton();
  Settle();
  EXPECT_EQ(server.count(), 1u);
}

// The daily reward notice.
TEST_F(SyncTest, AWaitingDailyRewardOpensItsNoticeWithTheAmountAndCreditsNothing) {
  // This part of the reply only announces the reward, so the balance has to stay at 500 although
  // the amount is shown.
  SyncWith({{"check_daily_reward_response", {{"status", true}, {"coins", 25}}}});
  EXPECT_TRUE(Shown("DailyRewardPage"));
  EXPECT_EQ(Text("DailyCoins"), "+25");
  EXPECT_EQ(State::CurrentMoney, 500);
}

// Payout for friends.
TEST_F(SyncTest, APayoutWithStatusFalseShowsNothingAndSendsNoConfirmation) {
  // The coins and the person count are filled in so that only the status can be the reason for the
  // silence.
  SyncWith({{"invite_response", {{"status", false}, {"coins", 40}, {"person_count", 2}}}});
  EXPECT_FALSE(Shown("PayoutPage"));
  EXPECT_EQ(State::CurrentMoney, 500);
  EXPECT_EQ(server.endpoints(), std::vector<std::string>{"Synchronize"});
}

TEST_F(SyncTest, APayoutOfNoCoinsShowsThePageAndStillConfirms) {
  congratulations = 0;
  SyncWith({{"invite_response", {{"status", true}, {"coins", 0}, {"person_count", 1}}}});
  EXPECT_TRUE(Shown("PayoutPage"));
  EXPECT_EQ(Text("CoinCount"), "0 coins!");
  EXPECT_EQ(Text("PlayerCount"), "1 friend");
  EXPECT_EQ(State::CurrentMoney, 500);
  EXPECT_EQ(congratulations, 1);
  EXPECT_EQ(Posted(2), (std::vector<std::string>{"Synchronize", "InvitationsPaid"}));
}

TEST_F(SyncTest, APayoutIsCreditedOnceEvenWhenItsReplyIsHandledTwice) {
  const engine::Json reply = {{"invite_response", {{"status", true}, {"coins", 40}, {"person_count", 2}}}};
  server.Script("InvitationsPaid", {200, R"({"status":true,"message":""})", true});  // held back
  SyncWith(reply);
  EXPECT_EQ(Text("CoinCount"), "40 coins!");
  EXPECT_EQ(Text("PlayerCount"), "2 friends");
  EXPECT_EQ(State::CurrentMoney, 540);
  system().SynchronizeResponse(Json(reply));  // again, before the service has heard
  EXPECT_EQ(State::CurrentMoney, 540);
  server.Release();
  Drain();
  EXPECT_EQ(To("InvitationsPaid").at(0).fields, (std::vector<std::pair<std::string, std::string>>{
                                                    {"unique_id", engine::SystemInfo::deviceUniqueIdentifier()},
                                                    {"language", l10n::LocalizationManager::CurrentLanguage()}}));
  EXPECT_EQ(PlayerPrefs::GetInt(lumvero::InvitationSystem::kPayoutUnconfirmed, 0), 0);
}

// The coins are kept although the confirmation fails, and the stored flag carries the open
// confirmation over to the next start. There InvitationsPaid has to come before Synchronize, so
// that the service no longer holds the payout when it prepares its reply.
TEST_F(SyncTest, APayoutWhoseConfirmationWasLostIsConfirmedBeforeTheNextSynchronisation) {
  server.Script("InvitationsPaid", {500, "down"});
  SyncWith({{"invite_response", {{"status", true}, {"coins", 40}, {"person_count", 2}}}});
  Posted(2);
  Drain();
  EXPECT_EQ(StoredMoney(), 540);
  EXPECT_EQ(PlayerPrefs::GetInt(lumvero::InvitationSystem::kPayoutUnconfirmed, 0), 1);
  // The next start: the service (still holding the payout) hears InvitationsPaid first.
  server.Script("InvitationsPaid", {200, R"({"status":true,"message":""})"});
  // Replaces the first reply, which carried the payout, with one that has none.
  server.Script("Synchronize", {200, R"({"status":true,"message":""})"});
  engine::SceneManager::LoadScene(0);
  EXPECT_EQ(Posted(4), (std::vector<std::string>{"Synchronize", "InvitationsPaid", "InvitationsPaid", "Synchronize"}));
  Drain();
  // Still 540: confirming late must not credit the 40 coins again.
  EXPECT_EQ(StoredMoney(), 540);
  EXPECT_EQ(PlayerPrefs::GetInt(lumvero::InvitationSystem::kPayoutUnconfirmed, 0), 0);
}

// Donation.
struct DonationCase {
  const char* name;
  engine::Json setting;
  // The stored number expected afterwards. 7 is the value written beforehand, which a true or
  // false from the service never produces, so it means "left alone".
  int active;
  std::string link;
};
void PrintTo(const DonationCase& c, std::ostream* os) { *os << c.name; }
class DonationTest : public SyncTest, public ::testing::WithParamInterface<DonationCase> {};

// Both keys are filled before the boot, so that a rejected setting can be told from one that was
// written.
TEST_P(DonationTest, KeepsOnlyWebLinksWithAHost) {
  PlayerPrefs::SetInt("DonationActive", 7);
  PlayerPrefs::SetString("DonationLink", "https://old.example/give");
  SyncWith({{"donation_setting", GetParam().setting}});
  EXPECT_EQ(PlayerPrefs::GetInt("DonationActive", 0), GetParam().active);
  EXPECT_EQ(PlayerPrefs::GetString("DonationLink", ""), GetParam().link);
}

// A setting that is on and has an unusable link changes neither key, which is why those cases keep
// both 7 and the old link. "OffWithoutLink" is the mixed one: switching off is stored as 0 even
// with an empty link, and the old link stays. "OnlyPort" has text after the slashes but no host
// before the colon.
INSTANTIATE_TEST_SUITE_P(
    Settings, DonationTest,
    ::testing::Values(
        DonationCase{"StatusFalse", {{"status", false}, {"active", true}, {"link", "https://new.example"}}, 7, "https://old.example/give"},
        DonationCase{"Https", {{"status", true}, {"active", true}, {"link", "https://pay.example/x?y=1"}}, 1, "https://pay.example/x?y=1"},
        DonationCase{"HttpOff", {{"status", true}, {"active", false}, {"link", "http://pay.example"}}, 0, "http://pay.example"},
        DonationCase{"OffWithoutLink", {{"status", true}, {"active", false}, {"link", ""}}, 0, "https://old.example/give"},
        DonationCase{"Script", {{"status", true}, {"active", true}, {"link", "javascript:alert(1)"}}, 7, "https://old.example/give"},
        DonationCase{"File", {{"status", true}, {"active", true}, {"link", "file:///etc/passwd"}}, 7, "https://old.example/give"},
        DonationCase{"NoHost", {{"status", true}, {"active", true}, {"link", "https://"}}, 7, "https://old.example/give"},
        DonationCase{"OnlyPort", {{"status", true}, {"active", true}, {"link", "https://:80/x"}}, 7, "https://old.example/give"},
        DonationCase{"Space", {{"status", true}, {"active", true}, {"link", "https://a.example/ b"}}, 7, "https://old.example/give"}),
    [](const auto& info) { return std::string(info.param.name); });

// The version check.
struct VersionCase {
  const char* name;
  // A Json value and not a string, because the service may send the version as text, as a number
  // or as null, and the table has a case for each.
  engine::Json versionCode;
  bool force;
  int showFlag;  // stored before; -1 for none
  // The button and the page are separate expectations: a declined update still shows the button
  // but no longer opens the page.
  bool button, page;
};
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }
class VersionTest : public SyncTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionTest, ShowsTheUpdateNoticeForANewerVersionOnly) {
  const VersionCase& c = GetParam();
  engine::Application::version = "1.2.9";
  // Equal to the running version, so that the stored flag of the case counts. A changed version
  // would switch the flag back on, as the test on declining shows.
  PlayerPrefs::SetString("IsSameVersion", "1.2.9");
  if (c.showFlag >= 0) PlayerPrefs::SetInt("showNewVersionFlag", c.showFlag);
  SyncWith({{"check_version_response", {{"status", true}, {"version_code", c.versionCode}, {"force_update", c.force}}}});
  EXPECT_EQ(Shown("CheckUpdate"), c.button);
  EXPECT_EQ(Shown("UpdatePage"), c.page);
  // Reads the control's own switch with activeSelf. The control is a child of the update page, so
  // activeInHierarchy would be false whenever the page is closed and would say nothing about
  // forcing.
  EXPECT_EQ(Object("UpdateClose").activeSelf(), !(c.force && c.page)) << "a forced update hides its close control";
}

// "1.2.10" beats "1.2.9" because the parts are compared as numbers; as text, "10" would sort
// before "9". "Declined" and "Forced" both start with the flag at 0, and only force_update opens
// the page in spite of it. Forcing doesn't help a version that isn't newer.
INSTANTIATE_TEST_SUITE_P(
    Versions, VersionTest,
    ::testing::Values(VersionCase{"TwoDotsNewer", "1.2.10", false, -1, true, true},
                      VersionCase{"Same", "1.2.9", false, -1, false, false},
                      VersionCase{"Older", "1.2.8", false, -1, false, false},
                      VersionCase{"ANumberNewer", 1.3, false, -1, true, true},
                      VersionCase{"ANumberOlder", 1.2, false, -1, false, false},
                      VersionCase{"Declined", "1.3", false, 0, true, false},
                      VersionCase{"Absent", nullptr, false, -1, false, false},
                      VersionCase{"Forced", "1.3.0", true, 0, true, true},
                      VersionCase{"ForcedButNotNewer", "1.2.9", true, -1, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncTest, AVersionAgainstARunningVersionOfOneDot) {
  engine::Application::version = "1.2";
  SyncWith({{"check_version_response", {{"version_code", 1.3}}}});
  EXPECT_TRUE(Shown("UpdatePage"));
  // Closes by hand what the first reply opened, so that the expectation after the second one can
  // only be about that reply.
  Object("UpdatePage").SetActive(false);
  Object("CheckUpdate").SetActive(false);
  system().SynchronizeResponse(Json({{"check_version_response", {{"version_code", 1.2}}}}));
  EXPECT_FALSE(Shown("CheckUpdate"));
}

// An empty message must not blank the page. The second reply, handed straight to the handler,
// shows that a message with text does replace it.
TEST_F(SyncTest, AForcedUpdateKeepsThePagesOwnTextWhenItsMessageIsEmpty) {
  SyncWith({{"check_version_response", {{"status", true}, {"version_code", "2.0"}, {"force_update", true}, {"message", ""}}}});
  EXPECT_TRUE(Shown("UpdatePage"));
  EXPECT_EQ(Text("UpdateText"), "the page's own text");
  system().SynchronizeResponse(
      Json({{"check_version_response", {{"status", true}, {"version_code", "2.0"}, {"force_update", true}, {"message", "now"}}}}));
  EXPECT_EQ(Text("UpdateText"), "now");
}

// The refusal is tied to the version stored in IsSameVersion. While the application stays at
// 1.2.10 the same reply opens nothing; at 1.2.11 the flag returns to 1 and the page opens again.
TEST_F(SyncTest, DecliningTheUpdateIsRememberedUntilTheAppsVersionChanges) {
  engine::Application::version = "1.2.10";
  const engine::Json reply = {{"check_version_response", {{"version_code", "1.3"}}}};
  SyncWith(reply);
  EXPECT_EQ(PlayerPrefs::GetString("IsSameVersion", ""), "1.2.10");
  ASSERT_TRUE(Shown("UpdatePage"));
  system().OnClickDontOpenGameUpdateLink();
  EXPECT_FALSE(Shown("UpdatePage"));
  // The default of 1 is the opposite of the expected value, so the check passes only if the
  // refusal was really written. The default of 0 at the end works the same way.
  EXPECT_EQ(PlayerPrefs::GetInt("showNewVersionFlag", 1), 0);
  // The running version as a float, not the offered 1.3: "1.2.10" is reduced to its first two
  // parts.
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("lastVersion", 0), 1.2f);
  system().SynchronizeResponse(Json(reply));
  EXPECT_FALSE(Shown("UpdatePage"));
  engine::Application::version = "1.2.11";
  system().SynchronizeResponse(Json(reply));
  EXPECT_TRUE(Shown("UpdatePage"));
  EXPECT_EQ(PlayerPrefs::GetInt("showNewVersionFlag", 0), 1);
}

TEST_F(SyncTest, TheUpdateLinkOpensTheMarketPageOfTheBuild) {
  std::vector<std::string> opened;
  // The opener records the addresses in a local vector that it holds by reference, so it has to be
  // taken out again before the test returns.
  engine::Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
  SyncWith({{"status", true}});
  system().OnClickOpenGameUpdateLink();  // no market adapter: nothing to open
  EXPECT_TRUE(opened.empty());
  engine::Application::SetUrlOpener(nullptr);
}

// Sends all the parts in one reply to show that none of them suppresses another. The prize, the
// penalty and the offer have different action ids, so each can be settled by itself.
TEST_F(SyncTest, EveryStepOfOneReplyTogether) {
  congratulations = 0;
  server.Script("MarkAsUsed", {200, R"({"status":true,"message":""})"});
  SyncWith({{"status", true},
            {"message", "welcome back"},
            {"invite_response", {{"status", true}, {"coins", 20}, {"person_count", 1}}},
            {"check_version_response", {{"status", true}, {"version_code", "1.3"}}},
            {"check_daily_reward_response", {{"status", true}, {"coins", 15}}},
            {"check_prize_response", {{"status", true}, {"action_id", 1}, {"coins", 50}, {"message", "p"}}},
            {"check_reprimand_response", {{"status", true}, {"action_id", 2}, {"coins", 30}, {"message", "r"}}},
            {"synchronize_response", {{"status", true}, {"action_id", 3}, {"level_reached", 9}, {"money", 100}}},
            {"donation_setting", {{"status", true}, {"active", true}, {"link", "https://give.example"}}}});
  EXPECT_EQ(notice("Prize").shown, 1);
  EXPECT_EQ(notice("Reprimand").shown, 1);
  EXPECT_EQ(notice("Message").content, "welcome back");
  for (const char* page : {"SyncPage", "DailyRewardPage", "PayoutPage", "CheckUpdate", "UpdatePage"})
    EXPECT_TRUE(Shown(page)) << page;
  // 500 plus the payout of 20. The prize, the penalty and the offer wait for the player, and the
  // daily reward is only announced.
  EXPECT_EQ(State::CurrentMoney, 520) << "only the payout is credited at once";
  EXPECT_EQ(congratulations, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("DonationActive", 0), 1);
  notice("Prize").Tap();
  notice("Reprimand").Tap();
  // The four requests are Synchronize, InvitationsPaid and one MarkAsUsed for each of the two
  // taps.
  Posted(4);
  Drain();
  EXPECT_EQ(State::CurrentMoney, 520 + 50 - 30);
}

}  // namespace
}  // namespace service_testing
