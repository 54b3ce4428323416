// The main menu's online side, played as a player does: the pages open from the service's
// replies, are worked by taps and the keyboard, and close with the back key; stored requests go
// out when the menu starts.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game/screens/close_button.h"
#include "game/service/requests.h"
#include "game/service/server.h"
#include "sdk/engine/animator.h"
#include "sdk/engine/input.h"
#include "sdk/engine/json.h"
#include "sdk/engine/web.h"
#include "sdk/rtl/rtl_text_mesh.h"
#include "tests/scenes/screens_fixture.h"
#include "tests/support/online/online_client.h"
#include "tests/support/scripted_server.h"

namespace lumvero::testing {
namespace {

// Fixture for the menu's exchanges with a scripted server. A test stores progress and scripts its
// replies first and then calls StartOnline, because the menu sends its requests as soon as it
// starts. After that it taps or presses keys, and waits on the server's counts for what was sent
// and on State or a label for what a reply changed.
class MenuOnlineTest : public ScreensRun {
 protected:
  void SetUp() override {
    ScreensRun::SetUp();
    AddLevels(3);
    // The host must be set before StartGame, since the menu's first request goes out during the
    // start. The server is a member, so it already exists when SetUp runs.
    Server::SetServiceHost(server.host());
    SetReachable(true);
  }

  // The limit is wall time and not game time, because the replies come over a real connection that
  // does not follow the stepped frames. A false result means the condition was not met in time, so
  // callers assert it.
  bool WaitFor(const std::function<bool()>& done, double wallSeconds = 15) { return StepUntilReal(done, wallSeconds); }
  void Settle(int frames = 20) { SettleReal(frames, 3); }
  // Counts exact matches only. The list is read anew on every call, which lets a WaitFor condition
  // poll this count.
  std::size_t CountOf(const std::string& endpoint) const {
    std::size_t n = 0;
    for (const std::string& e : server.endpoints()) n += e == endpoint;
    return n;
  }
  // Starts the game and waits until the menu's exchanges are over and their replies handled.
  void StartOnline(std::size_t exchanges = 1) {
    // A failed assertion in here leaves only this helper, and the test body goes on after it.
    StartGame();
    // Both halves are needed: the count can be reached while the last reply is still being
    // handled, and the service can be quiet before the first request has gone out.
    ASSERT_TRUE(WaitFor([&] { return server.count() >= exchanges && Quiet(); }));
    Settle();
  }
  static bool Quiet() { return testing_support::ServiceQuiet(); }
  bool Open(const std::string& page) {
    // A page on which no CloseButton is found counts as not open, so a page that has not been
    // shown can be asked about too.
    auto* close = Find(page).GetComponentInChildren<CloseButton>();
    return close && !close->closed;
  }
  // A stored request holds its whole address, so a test that fills the queue by hand has to name
  // the scripted server in it.
  std::string ServiceUrlOf(const std::string& endpoint) const {
    return "http://" + server.host() + Server::kServicePath + endpoint;
  }
  // With this flag stored the menu starts with Synchronize; without it, as in the first two tests,
  // it starts with Register.
  static void Registered() { engine::PlayerPrefs::SetInt("is_registered", 1); }

  testing_support::ScriptedServer server;
};

// Nothing marks the device as registered, so the first start sends Register and the second one
// Synchronize. The code from the reply must be in the preferences, and the count of one at the end
// proves that the registration was remembered.
TEST_F(MenuOnlineTest, AFreshDeviceRegistersAndOffersTheFriendsCodePageOnce) {
  StoreProgress(0, 1, 100);
  server.Script("Register", {200, R"({"status":true,"invitation_code":"AB7K","invited":false})"});
  server.Script("Synchronize", {200, R"({"status":true})"});
  StartOnline();
  EXPECT_EQ(engine::PlayerPrefs::GetString("invitation_code_1", ""), "AB7K");
  EXPECT_TRUE(Open("FriendCodePage"));
  EXPECT_EQ(Find("FriendCodePage").GetComponent<engine::Animator>()->TriggerCount("Action"), 1);
  PressBack();
  Settle(3);
  EXPECT_FALSE(Open("FriendCodePage"));
  EXPECT_EQ(Active(), "Main Menu") << "the back key only closed the page";
  // The next start synchronises and shows the page no more.
  engine::SceneManager::LoadScene(0);
  // Waits for this endpoint by name, because the total count already includes the Register of the
  // first start.
  ASSERT_TRUE(WaitFor([&] { return CountOf("Synchronize") == 1; }));
  Settle();
  EXPECT_FALSE(Open("FriendCodePage"));
  EXPECT_EQ(CountOf("Register"), 1u);
}

// A first start with network: the friend's-code page, then the profile form, then the tour;
// never two of them at once, and the tour's hint shows only once the tour is over.
TEST_F(MenuOnlineTest, AFirstStartShowsItsPagesAndTheTourOneAtATime) {
  StoreProgress(0, 1, 100, /*playedBefore=*/false);
  server.Script("Register", {200, R"({"status":true,"invitation_code":"AB7K","invited":false})"});
  server.Script("GetUserInfo", {200, R"({"status":true,"message":"","gender":""})"});
  const auto touring = [this] { return Find("TutorialNext").activeInHierarchy(); };
  const auto shown = [&] { return int(Open("FriendCodePage")) + int(Open("PersonalInfoWindow")) + int(touring()); };
  StartGame();
  ASSERT_TRUE(WaitFor([&] { return Open("FriendCodePage"); }));
  for (int i = 0; i < 120; ++i) {
    Step();
    ASSERT_EQ(shown(), 1) << "frame " << i << " with the friend's-code page";
  }
  EXPECT_TRUE(Open("FriendCodePage"));
  PressBack();
  ASSERT_TRUE(WaitFor([&] {
    EXPECT_LE(shown(), 1);
    return Open("PersonalInfoWindow");
  }));
  EXPECT_FALSE(touring()) << "the tour waits for the form";
  PressBack();
  ASSERT_TRUE(WaitFor([&] {
    EXPECT_LE(shown(), 1);
    return touring();
  }));
  EXPECT_FALSE(Open("FriendCodePage"));
  EXPECT_FALSE(Open("PersonalInfoWindow"));
  EXPECT_FALSE(Find("FirstRunHint").activeInHierarchy()) << "the tour covers its hint";
  for (int step = 0; step < 4; ++step) ASSERT_TRUE(Click("TutorialNext"));
  Step(2);
  EXPECT_FALSE(touring());
  EXPECT_TRUE(Find("FirstRunHint").activeInHierarchy()) << "the hint shows once the tour is over";
}

TEST_F(MenuOnlineTest, AFriendsCodeTypedAndSentWithReturnPaysTheGift) {
  StoreProgress(0, 1, 100);
  server.Script("Register", {200, R"({"status":true,"invitation_code":"AB7K","invited":false})"});
  server.Script("NewInvitation", {200, R"({"status":true,"message":"welcome","coins":100})"});
  StartOnline();
  auto& field = *Find("FriendCodeInput").GetComponent<engine::InputField>();
  field.ActivateInputField();  // as a tap on it does
  field.TypeText("ZX9Q");
  engine::Input::PressKey(engine::KeyCode::Return);
  field.DeactivateInputField();
  engine::Input::ReleaseKey(engine::KeyCode::Return);
  ASSERT_TRUE(WaitFor([&] { return CountOf("NewInvitation") == 1; }));
  ASSERT_TRUE(WaitFor([] { return State::CurrentMoney == 200; }));
  Settle();
  EXPECT_FALSE(Open("FriendCodePage"));
  EXPECT_EQ(server.received().back().field("invitation_code"), "ZX9Q");
}

TEST_F(MenuOnlineTest, RequestsStoredOfflineGoOutWhenTheMenuStarts) {
  StoreProgress(2, 3, 120);
  Registered();
  Requests stored;
  stored.requests.push_back({"level_2", ServiceUrlOf("AddUserActivity"), {{"level", "2"}}});
  // The queue must be saved before the start, because the menu knows of it only through the
  // preferences.
  stored.Save();
  server.Script("Synchronize", {200, R"({"status":true})"});
  // Two exchanges are awaited: the stored activity and the menu's own Synchronize.
  StartOnline(2);
  const std::vector<std::string> sent = server.endpoints();
  // Guards front() below, which must not be called on an empty list.
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), "AddUserActivity") << "the stored request goes first";
  EXPECT_EQ(CountOf("Synchronize"), 1u);
  // An empty object is the stored form of a queue with nothing left in it.
  EXPECT_EQ(engine::PlayerPrefs::GetString("requests", ""), "{}");
}

// Follows one balance through three pages opened by a single reply: 300 + 50 for the prize is 350,
// 350 - 30 for the penalty is 320, and 320 + 25 for the daily reward is 345.
TEST_F(MenuOnlineTest, PrizePenaltyAndDailyRewardAreWorkedByTaps) {
  StoreProgress(4, 5, 300);
  Registered();
  server.Script("Synchronize",
                {200, engine::Json({{"status", true},
                                    {"check_prize_response", {{"status", true}, {"action_id", 21}, {"coins", 50}, {"message", "هدیه"}}},
                                    {"check_reprimand_response", {{"status", true}, {"action_id", 22}, {"coins", 30}, {"message", "جریمه"}}},
                                    {"check_daily_reward_response", {{"status", true}, {"coins", 25}}}})
                          .dump()});
  server.Script("MarkAsUsed", {200, R"({"status":true,"message":""})"});
  server.Script("DailyReward", {200, R"({"status":true,"message":"+25","coins":25})"});
  StartOnline();
  for (const char* page : {"PrizePage", "ReprimandPage", "DailyRewardPage"}) EXPECT_TRUE(Open(page)) << page;
  EXPECT_EQ(Label("DailyRewardCoins"), "+25");
  ASSERT_TRUE(Click("PrizePageAction"));
  // Each tap waits for its own sum before the next one, so a wrong amount is pinned to the page
  // that caused it.
  ASSERT_TRUE(WaitFor([] { return State::CurrentMoney == 350; }));
  ASSERT_TRUE(Click("ReprimandPageAction"));
  ASSERT_TRUE(WaitFor([] { return State::CurrentMoney == 320; }));
  ASSERT_TRUE(Click("DailyRewardClaim"));
  ASSERT_TRUE(WaitFor([] { return State::CurrentMoney == 345; }));
  Settle();
  // The prize and the daily reward play the menu's coins (the penalty takes without them), and
  // the wallet counts to the balance.
  EXPECT_EQ(Find("CoinCollect").GetComponent<engine::Animator>()->TriggerCount("action"), 2);
  EXPECT_FALSE(log.Contains(engine::LogType::Warning, "coin animation"));
  StepSeconds(5);
  EXPECT_EQ(Label("Wallet"), "345");
  EXPECT_FALSE(Open("PrizePage"));
  EXPECT_FALSE(Open("ReprimandPage"));
  // Unlike the other two pages, this one stays open after its claim and needs the back key.
  EXPECT_TRUE(Open("DailyRewardPage"));
  PressBack();
  EXPECT_FALSE(Open("DailyRewardPage"));
  // The stored balance is checked besides the one in memory. The default of 0 makes a missing key
  // fail.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentMoney", 0), 345);
}

TEST_F(MenuOnlineTest, TheBackKeyClosesEveryOpenPageAtOnce) {
  StoreProgress(4, 5, 300);
  Registered();
  server.Script("Synchronize",
                {200, engine::Json({{"status", true},
                                    {"message", "سلام"},
                                    {"invite_response", {{"status", true}, {"coins", 40}, {"person_count", 2}}},
                                    {"synchronize_response", {{"status", true}, {"action_id", 5}, {"level_reached", 9}, {"money", 90}}},
                                    {"check_version_response", {{"status", true}, {"version_code", "99.0"}}}})
                          .dump()});
  StartOnline(2);
  for (const char* page : {"MessageAlert", "PayoutPage", "SyncPage", "UpdatePage"}) EXPECT_TRUE(Open(page)) << page;
  EXPECT_TRUE(Find("CheckUpdateButton").activeSelf());
  PressBack();
  for (const char* page : {"MessageAlert", "PayoutPage", "SyncPage", "UpdatePage"}) EXPECT_FALSE(Open(page)) << page;
  // The press that closed the four pages must not also count as a wish to leave.
  EXPECT_FALSE(Open("ExitDialog"));
  // The update button opens its page again.
  ASSERT_TRUE(Click("CheckUpdateButton"));
  EXPECT_TRUE(Open("UpdatePage"));
}

TEST_F(MenuOnlineTest, AForcedUpdateCannotBeClosedButLeavesTheWayOut) {
  StoreProgress(4, 5, 300);
  Registered();
  server.Script("Synchronize", {200, R"({"status":true,"check_version_response":{"status":true,"version_code":"99.0","force_update":true,"message":"لازم است"}})"});
  StartOnline();
  EXPECT_TRUE(Find("UpdatePage").activeInHierarchy());
  // The page itself has to lose its close controls; refusing the back key alone would leave a
  // button to tap.
  EXPECT_FALSE(Find("UpdatePage").FindChild("Frame")->FindChild("UpdateCloseControls")->activeSelf());
  // Other popups of the menu may be open too: the back key closes them, never the update page.
  for (int i = 0; i < 3 && !Open("ExitDialog"); ++i) {
    // Three presses at most, ending as soon as the exit dialog is open. After each one the update
    // page must still stand.
    PressBack();
    EXPECT_TRUE(Find("UpdatePage").activeInHierarchy());
    // The trigger is checked as well, because a page that has begun to close may still be active
    // for a while.
    EXPECT_EQ(Find("UpdatePage").GetComponent<engine::Animator>()->TriggerCount("Close"), 0);
  }
  EXPECT_TRUE(Open("ExitDialog")) << "with nothing closable the back key offers to leave";
}

// The offer lies below the stored progress on both figures, level 3 against 5 and 150 coins
// against 300, so the values checked at the end can come only from the offer. The finished level
// follows as one less than the level reached: 3 - 1 = 2.
TEST_F(MenuOnlineTest, AnAcceptedOfferRestoresTheProgressAndStartsTheMenuAgain) {
  StoreProgress(4, 5, 300);
  Registered();
  server.Script("Synchronize", {200, R"({"status":true,"synchronize_response":{"status":true,"action_id":8,"level_reached":3,"money":150}})"});
  server.Script("MarkAsUsed", {200, R"({"status":true,"message":""})"});
  StartOnline();
  auto* sync = dynamic_cast<rtl::RtlTextMesh*>(Find("SyncText").GetComponent<engine::Text>());
  // Null when the object has no text or when its text is of another type, so this also checks that
  // the right-to-left mesh is used.
  ASSERT_NE(sync, nullptr);
  // The sum is looked for in the source text, since right-to-left layout can change the order of
  // what is shown.
  EXPECT_NE(sync->sourceText().find("150"), std::string::npos) << sync->sourceText();
  ASSERT_TRUE(Click("SyncAccept"));
  // The first Synchronize came from StartOnline, so a second one shows that the menu has started
  // again.
  ASSERT_TRUE(WaitFor([&] { return CountOf("Synchronize") == 2; }));
  EXPECT_EQ(State::CurrentLevelReached, 3);
  EXPECT_EQ(State::LevelFinished, 2);
  EXPECT_EQ(State::CurrentMoney, 150);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LevelReached", 0), 3);
}

TEST_F(MenuOnlineTest, TheSettingsOpenTheTransferPageWhichShowsAFreshCode) {
  StoreProgress(4, 5, 300);
  Registered();
  server.Script("Synchronize", {200, R"({"status":true})"});
  server.Script("NewTransferCode", {200, R"({"status":true,"message":"","code":"Q4TZ8M"})"});
  StartOnline();
  ASSERT_TRUE(Click("SettingsButton"));
  ASSERT_TRUE(Click("TransferButton"));
  EXPECT_TRUE(Open("TransferPage"));
  EXPECT_FALSE(Open("SettingsWindow"));
  Step(2);
  EXPECT_TRUE(Find("OnlineDim").activeSelf()) << "one dim layer behind the open page";
  ASSERT_TRUE(Click("TransferAsk"));
  ASSERT_TRUE(WaitFor([&] { return Label("TransferCode") == "Q4TZ8M"; }));
  PressBack();
  EXPECT_FALSE(Open("TransferPage"));
  StepSeconds(0.5);
  // Looked up as a pointer that may be null, because here the object is expected to be gone.
  EXPECT_FALSE(engine::FindGameObject("OnlineDim")) << "gone once the page has faded out";
}

}  // namespace
}  // namespace lumvero::testing
