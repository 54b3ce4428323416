// Each fault of the service in front of each online action the player waits on: the player is
// told (a message in their language, or the leaderboard's "could not load — try again"), may try
// again, and nothing is lost: a claim or a report stays kept for the next start.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "game/platform/android_helper.h"
#include "game/progress/state.h"
#include "game/service/free_daily_reward.h"
#include "game/service/http_post.h"
#include "game/service/invitation_system.h"
#include "game/service/leader_board_manager.h"
#include "game/service/online_failure.h"
#include "game/service/requests.h"
#include "game/service/server.h"
#include "sdk/android/recording_backend.h"
#include "sdk/engine/application.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/core/scene.h"
#include "sdk/engine/ui.h"
#include "sdk/engine/web.h"
#include "sdk/l10n/localization_manager.h"
#include "tests/reliability/fault_server.h"
#include "tests/reliability/test_certificate.h"
#include "tests/reliability/tls_service.h"
#include "tests/support/scene_fixture.h"

namespace {

using namespace lumvero;
using reliability::Fault;
using reliability::FaultServer;
using reliability::TestCertificate;
using reliability::TlsService;

struct FaultRow {
  const char* name;
  Fault fault;  // in front of a plain service; Fault::None with tls: a certificate not trusted
  bool untrustedTls;
  const char* term;  // what the player is told
  friend void PrintTo(const FaultRow& r, std::ostream* os) { *os << r.name; }
};

const FaultRow kFaults[] = {
    {"Status500", Fault::Status500, false, "online_refused"},
    {"NotJson", Fault::NotJson, false, "online_refused"},
    {"ConnectionReset", Fault::Reset, false, "online_unreachable"},
    {"Garbage", Fault::Garbage, false, "online_unreachable"},
    {"EndlessBody", Fault::HugeBody, false, "online_unreachable"},
    {"Stall", Fault::Stall, false, "online_timed_out"},
    {"Trickle", Fault::Trickle, false, "online_timed_out"},
    {"WrongCertificate", Fault::None, true, "online_unreachable"},
};

// An online action: what the player does, and what must be kept when it fails.
struct Action {
  const char* name;
  std::function<void()> run;
  const char* keptEndpoint;  // a request to this endpoint stays kept; nullptr: a read, nothing to keep
  bool toast;                // told in a toast (else: the leaderboard's note)
};

class FaultMatrixTest : public testing_support::SceneFixture, public ::testing::WithParamInterface<FaultRow> {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    engine::Application::SetReachabilityOverride(true);
    auto recording = std::make_unique<android::RecordingBackend>();
    recording->sdkInt = 19;
    android_ = recording.get();
    android::SetBackend(std::move(recording));
    AndroidHelper::DestroyInstance();
    ASSERT_TRUE(l10n::LocalizationManager::LoadTable(engine::Application::assetsFolder() + "/l10n/terms.tsv"));
    ASSERT_TRUE(l10n::LocalizationManager::SetCurrentLanguage("English"));
    savedWeb_ = engine::WebRequest::settings();
    engine::WebRequest::settings().connectTimeoutSeconds = 3;
    engine::WebRequest::settings().timeoutSeconds = 10;  // the interactive time-out comes first
    online::SetInteractiveTimeoutSeconds(1);
    savedHost_ = Server::ServiceHost();
    if (GetParam().untrustedTls) {
      untrusted_ = TestCertificate::Make(dataFolder() / "certs", "untrusted");
      ASSERT_TRUE(untrusted_.ok);
      tls_ = std::make_unique<TlsService>(untrusted_);
      android_->sdkInt = 30;
      Server::SetServiceHost("127.0.0.1:" + std::to_string(tls_->port()));
    } else {
      service_.SetFault(GetParam().fault);
      Server::SetServiceHost("127.0.0.1:" + std::to_string(service_.port()));
    }
    engine::PlayerPrefs::SetInt("is_registered", 1);
  }
  void TearDown() override {
    engine::Engine::Reset();
    tls_.reset();
    online::SetInteractiveTimeoutSeconds(0);
    online::ReportReached(true);
    Server::SetServiceHost(savedHost_);
    engine::WebRequest::settings() = savedWeb_;
    AndroidHelper::DestroyInstance();
    android::SetBackend(nullptr);
    SceneFixture::TearDown();
  }

  // The scene of the actions: the queue with the client, a claim button, the invitation system
  // (whose start sends nothing off the first scene) and a leaderboard with its failure note.
  void Boot() {
    engine::SceneManager::SetBuildList(
        {{"Main Menu", [](engine::Scene&) {}},
         {"Choose Mission", [](engine::Scene&) {
            auto& holder = engine::GameObject::Create("Service");
            auto& post = holder.AddComponent<HttpPost>();
            auto& server = holder.AddComponent<Server>();
            server.post = &post;
            auto& claim = engine::GameObject::Create("Claim");
            auto& button = claim.AddComponent<engine::Button>();
            auto& reward = claim.AddComponent<FreeDailyReward>();
            reward.button = &button;
            reward.server = &server;
            engine::GameObject::Create("Invitations").AddComponent<InvitationSystem>().server = &server;
            auto& boards = engine::GameObject::Create("Boards");
            boards.SetActive(false);  // asks when it is opened
            auto& manager = boards.AddComponent<LeaderBoardManager>();
            manager.server = &server;
            auto& note = engine::GameObject::Create("FailedNote");
            note.SetActive(false);
            manager.failedNote = &note;
          }}});
    engine::Engine::Get().Boot(1);
    Step(1);
  }
  std::vector<std::string> Toasts() const {
    std::vector<std::string> out;
    for (auto& c : android_->CallsTo("Toast.makeText")) out.push_back(c.args.at(1));
    return out;
  }
  bool StepUntil(const std::function<bool()>& done) { return StepUntilReal(done, 20); }
  static std::size_t KeptTo(const std::string& endpoint) {
    std::size_t n = 0;
    for (const auto& r : Requests::Load("{}").requests) n += r.url.ends_with("/" + endpoint);
    return n;
  }

  std::vector<Action> Actions() {
    auto& self = *this;
    return {
        {"DailyReward", [&self] { self.Find("Claim").GetComponent<FreeDailyReward>()->OnClickDailyReward(); },
         "DailyReward", true},
        {"FriendsCode",
         [&self] { self.Find("Invitations").GetComponent<InvitationSystem>()->UseInvitationCode("AB12"); },
         "NewInvitation", true},
        {"Prize",
         [&self] {
           ServerResponse::CheckPrize prize;
           prize.action_id = 7;
           prize.coins = 50;
           self.Find("Invitations").GetComponent<InvitationSystem>()->OnClaimPrize(prize);
         },
         "MarkAsUsed", true},
        {"Profile",
         [&self] {
           std::vector<Pair> fields{{"aliasName", "Sara"}, {"age", "30"}, {"gender", "Female"}};
           self.Find("Service").GetComponent<Server>()->SendPersonalInformation(fields, nullptr, online::TellAnd());
         },
         "AddPersonalInformation", true},
        {"Remark",
         [&self] {
           self.Find("Service").GetComponent<Server>()->SendReport(
               std::vector<Pair>{{"unique_id", "u"}, {"level", "3"}, {"message", "hi"}}, nullptr, online::TellAnd());
         },
         "SendReport", true},
        {"LeaderBoard", [&self] { self.Find("Boards").SetActive(true); }, nullptr, false},
    };
  }

  android::RecordingBackend* android_ = nullptr;
  FaultServer service_;
  TestCertificate untrusted_;
  std::unique_ptr<TlsService> tls_;

 private:
  engine::WebSettings savedWeb_;
  std::string savedHost_;
};

TEST_P(FaultMatrixTest, EachActionTellsThePlayerAndLosesNothing) {
  const FaultRow& row = GetParam();
  const std::string told = l10n::LocalizationManager::GetTranslation(row.term);
  ASSERT_NE(told, row.term);
  for (const Action& action : Actions()) {
    SCOPED_TRACE(action.name);
    engine::PlayerPrefs::SetString(Requests::kPrefsKey, "{}");
    Boot();
    const int money = State::CurrentMoney;
    android_->ClearCalls();
    action.run();
    if (action.toast) {
      ASSERT_TRUE(StepUntil([&] { return !Toasts().empty(); })) << "the player was told nothing";
      EXPECT_EQ(Toasts(), std::vector<std::string>{told});
    } else {
      engine::GameObject& note = Find("FailedNote");
      ASSERT_TRUE(StepUntil([&] { return note.activeSelf(); })) << "no \"could not load\" note";
    }
    ASSERT_TRUE(StepUntil([] { return engine::WebRequest::activeCount() == 0; }));
    if (action.keptEndpoint) {
      EXPECT_EQ(KeptTo(action.keptEndpoint), 1u) << "the request was not kept for later";
    }
    EXPECT_EQ(State::CurrentMoney, money) << "nothing is credited without the service's answer";
  }
  if (!row.untrustedTls) {
    EXPECT_TRUE(service_.delivered().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrixTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// Every message of a failure exists in each of the five languages.
TEST(FailureTermsTest, EachFailureIsWordedInEveryLanguage) {
  ASSERT_TRUE(l10n::LocalizationManager::LoadTable(engine::Application::assetsFolder() + "/l10n/terms.tsv"));
  for (const char* language : {"Persian", "Fazari", "Azerbaijani", "Turkish", "English"}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(l10n::LocalizationManager::SetCurrentLanguage(language));
    for (OnlineFailure f :
         {OnlineFailure::Offline, OnlineFailure::Unreachable, OnlineFailure::Refused, OnlineFailure::TimedOut}) {
      const std::string text = l10n::LocalizationManager::GetTranslation(online::TermOf(f));
      EXPECT_FALSE(text.empty());
      EXPECT_NE(text, online::TermOf(f));
    }
    for (const char* term : {"leaderboard_failed", "leaderboard_retry", "offline_mark"})
      EXPECT_NE(l10n::LocalizationManager::GetTranslation(term), term);
  }
}

}  // namespace
