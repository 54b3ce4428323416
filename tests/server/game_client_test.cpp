// The game's own service client (Server and HttpPost) against the real lumvero-service over
// HTTPS, trusting the service's certificate through --ca-file's setting.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "game/platform/android_helper.h"
#include "game/service/http_post.h"
#include "game/service/server.h"
#include "sdk/android/recording_backend.h"
#include "sdk/engine/application.h"
#include "sdk/engine/json.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/web.h"
#include "sdk/l10n/localization_manager.h"
#include "sdk/rtl/rtl_fix.h"
#include "tests/support/online/online_client.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/service_process.h"

namespace {

// Runs the game's client inside a test scene and points it at a service process started for the
// test. Replies arrive while frames are stepped, so tests wait through Exchange or StepUntilIdle
// before they look at a result.
class GameClientAgainstService : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    // Has to come before the scene starts, so that the service object is created with the test's
    // host already in place.
    world_.Begin(dataFolder(), service.host(), 30);  // https
    BootScene("Main Menu", [](engine::Scene&) { testing_support::CreateServiceObject(); });
  }

  // Undoes SetUp in reverse: the engine is reset first, then the client world ends, and the base
  // fixture goes last.
  void TearDown() override {
    engine::Engine::Reset();
    world_.End();
    SceneFixture::TearDown();
  }

  lumvero::Server& client() { return *Find("Service").GetComponent<lumvero::Server>(); }

  // Posts one form through the game's queue and steps frames until its reply arrives.
  std::optional<std::string> Exchange(const std::string& endpoint, std::vector<lumvero::Pair> fields) {
    // Stays empty when the reply callback does not run, which lets a caller tell a failed request
    // from an empty reply.
    std::optional<std::string> reply;
    bool finished = false;
    client().GetHttp()->Send(client().BaseUrl() + endpoint, fields, [&](const std::string& r) { reply = r; },
                             [&](bool) { finished = true; });
    // The wait ends after 15 seconds of steady time, so a request that never finishes fails the
    // test instead of hanging it.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!finished && std::chrono::steady_clock::now() < limit) {
      Step(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return reply;
  }

  // Steps frames until the game's queue is idle and nothing is in flight.
  bool StepUntilIdle() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < limit) {
      // Steps before checking, so a call made just before this one gets a frame in which to start.
      Step(1);
      auto* post = client().GetHttp();
      // Three signs are needed together: the queue reports finished, nothing waits in it, and no
      // web request is still active. A single one could hold for a moment between two queued
      // posts.
      if (post->finished && post->requests.empty() && engine::WebRequest::activeCount() == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  // Declared before world_, so it is constructed first and destroyed last, and the process
  // outlives the client world that uses its host.
  testing_support::ServiceProcess service;

 private:
  testing_support::ServiceClientWorld world_;
};

TEST_F(GameClientAgainstService, RegistersOverTlsWithTheServicesCertificate) {
  engine::WebRequest::settings().caFile = service.caFile();
  // Searching backwards from position 0 tests for a prefix, so this confirms that the client is
  // talking HTTPS to the local service.
  ASSERT_EQ(client().BaseUrl().rfind("https://127.0.0.1:", 0), 0u) << client().BaseUrl();
  auto reply = Exchange("Register", {{"unique_id", "game-device"}, {"version_code", "0.1"}, {"store", "Bazaar"}});
  ASSERT_TRUE(reply.has_value());
  auto j = engine::ParseJson(*reply);
  ASSERT_TRUE(j.has_value()) << *reply;
  EXPECT_EQ((*j)["status"], true);
  EXPECT_EQ((*j)["invitation_code"].get<std::string>().size(), 6u);
  EXPECT_NE(service.Admin("devices").out.find("game-device"), std::string::npos);
}

// Adds trust in the service's certificate for tests about what happens after the connection. It is
// set after the base SetUp, when the service and the client world are ready.
class GameClientTrustingService : public GameClientAgainstService {
 protected:
  void SetUp() override {
    GameClientAgainstService::SetUp();
    engine::WebRequest::settings().caFile = service.caFile();
  }

  // Reports differ in their level alone, and no unique_id is included, so a test that posts for
  // another device adds one itself.
  std::vector<lumvero::Pair> Report(int level) {
    return {{"level", std::to_string(level)}, {"levelTimeLength", "14.25"}, {"helpUseCount", "1"},
            {"wrongAnswerCount", "0"}, {"startMoney", "100"}, {"endMoney", "110"}};
  }
};

// Level 3 is reported once online and once from the stored requests, and must count as one win. A
// rival with two wins makes the difference visible on the day's board, where a double count would
// change the order.
TEST_F(GameClientTrustingService, AReportSentAgainFromTheStoredRequestsCountsOnce) {
  auto won = Report(3);
  client().AddUserActivity(won, "level_3");  // online: posted at once
  ASSERT_TRUE(StepUntilIdle());
  engine::Application::SetReachabilityOverride(false);
  auto again = Report(3);
  client().AddUserActivity(again, "level_3");  // offline: stored under its key
  ASSERT_NE(engine::PlayerPrefs::GetString("requests", "{}").find("level_3"), std::string::npos);
  engine::Application::SetReachabilityOverride(true);
  client().Start();  // a new start re-submits what was stored
  ASSERT_TRUE(StepUntilIdle());
  // The default "<absent>" tells a missing preference from a stored empty object; here the key
  // must remain and hold no requests.
  EXPECT_EQ(engine::PlayerPrefs::GetString("requests", "<absent>"), "{}");

  // A rival with two levels won: ahead unless the re-sent report counted as a second win.
  for (int level : {1, 2}) {
    auto rival = Report(level);
    rival.emplace_back("unique_id", "rival-device");
    // Goes through Exchange with its own unique_id, so the win is credited to the rival and not to
    // this device.
    ASSERT_TRUE(Exchange("AddUserActivity", rival).has_value());
  }

  std::optional<std::string> boards;
  client().LoadLeaderBoard(std::vector<lumvero::Pair>{{"unique_id", engine::SystemInfo::deviceUniqueIdentifier()}},
                           [&](const std::string& r) { boards = r; });
  ASSERT_TRUE(StepUntilIdle());
  ASSERT_TRUE(boards.has_value());
  auto j = engine::ParseJson(*boards);
  ASSERT_TRUE(j.has_value()) << *boards;
  const auto& day = (*j)["dayTopPlayers"];
  ASSERT_EQ(day.size(), 2u) << *boards;
  // The rival leads with two wins although its highest level is 2 and this device reached 3, so
  // wins decide the order before level does.
  EXPECT_EQ(day[0]["level"], 2);  // the rival
  EXPECT_EQ(day[1]["level"], 3);  // this device, one win
  EXPECT_EQ(day[1]["rank"], 2);
}

// Saves a form and reads it back. The gender returns in lower case, the age as a number, and the
// phone number as text, which keeps its leading zero.
TEST_F(GameClientTrustingService, PersonalInformationRoundTrip) {
  std::vector<lumvero::Pair> form = {{"aliasName", "Parisa"}, {"age", "27"}, {"gender", "Female"},
                                     {"phoneNumber", "09123456789"}};
  std::optional<std::string> saved, info;
  client().SendPersonalInformation(form, [&](const std::string& r) { saved = r; });
  ASSERT_TRUE(StepUntilIdle());
  ASSERT_TRUE(saved.has_value());
  // Asked for after the queue is idle, so the saved form is already stored when the record is
  // read.
  client().GetUserInfo([&](const std::string& r) { info = r; });
  ASSERT_TRUE(StepUntilIdle());
  ASSERT_TRUE(info.has_value());
  auto record = engine::ReadRecord<lumvero::Server::PersonalInformation>(*info);
  ASSERT_TRUE(record.has_value());
  EXPECT_TRUE(record->status);
  EXPECT_EQ(record->gender, "female");
  EXPECT_EQ(record->age, 27);
  EXPECT_EQ(record->alias_name, "Parisa");
  EXPECT_EQ(record->phone_number, "09123456789");
}

// The service answers in the language the player has chosen: five different texts, each in the
// script of its language.
TEST_F(GameClientTrustingService, TheServiceAnswersInThePlayersLanguage) {
  std::map<std::string, std::string> messages;
  for (const char* language : {"Persian", "Fazari", "Azerbaijani", "Turkish", "English"}) {
    ASSERT_TRUE(l10n::LocalizationManager::SetCurrentLanguage(language));
    std::vector<lumvero::Pair> form = {{"aliasName", "Parisa"}, {"age", "27"}, {"gender", "Female"}};
    std::optional<std::string> saved;
    client().SendPersonalInformation(form, [&](const std::string& r) { saved = r; });
    ASSERT_TRUE(StepUntilIdle());
    ASSERT_TRUE(saved.has_value()) << language;
    auto reply = engine::ReadRecord<lumvero::BaseResponse>(*saved);
    ASSERT_TRUE(reply.has_value()) << *saved;
    ASSERT_FALSE(reply->message.empty()) << language;
    EXPECT_EQ(rtl::HasRtlScript(reply->message), l10n::LocalizationManager::IsRightToLeft(language)) << language;
    messages[reply->message] = language;
  }
  EXPECT_EQ(messages.size(), 5u) << "two languages got the same text";
  EXPECT_EQ(messages.count("Your details are saved."), 1u);
}

// Uses the fixture that does not set the certificate file. The missing reply shows that the client
// refused the connection, and the device list shows that the form was not stored.
TEST_F(GameClientAgainstService, RefusesTheServiceWithoutItsCertificate) {
  // The setting is reached through a static call, so it is cleared here and does not depend on
  // what ran before.
  engine::WebRequest::settings().caFile.clear();
  EXPECT_FALSE(Exchange("Register", {{"unique_id", "untrusting-device"}}).has_value());
  EXPECT_EQ(service.Admin("devices").out.find("untrusting-device"), std::string::npos);
}

}  // namespace
