// The game's own service client (Server and HttpPost) against the real lumvero-service over
// HTTPS, trusting the service's certificate through --ca-file's setting.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/platform/android_helper.h"
#include "game/service/http_post.h"
#include "game/service/server.h"
#include "sdk/android/recording_backend.h"
#include "sdk/engine/application.h"
#include "sdk/engine/json.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/web.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/service_process.h"

namespace {

class GameClientAgainstService : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    engine::Application::SetDataFolder(dataFolder().string());
    engine::Application::SetReachabilityOverride(true);
    savedWeb_ = engine::WebRequest::settings();
    engine::WebRequest::settings().connectTimeoutSeconds = 5;
    engine::WebRequest::settings().timeoutSeconds = 20;
    auto recording = std::make_unique<android::RecordingBackend>();
    recording->sdkInt = 30;  // https
    android::SetBackend(std::move(recording));
    lumvero::AndroidHelper::DestroyInstance();
    savedHost_ = lumvero::Server::ServiceHost();
    lumvero::Server::SetServiceHost(service.host());
    BootScene("Main Menu", [](engine::Scene&) {
      auto& holder = engine::GameObject::Create("Service");
      auto& post = holder.AddComponent<lumvero::HttpPost>();
      holder.AddComponent<lumvero::Server>().post = &post;
    });
  }

  void TearDown() override {
    engine::Engine::Reset();
    lumvero::Server::SetServiceHost(savedHost_);
    engine::WebRequest::settings() = savedWeb_;
    lumvero::AndroidHelper::DestroyInstance();
    android::SetBackend(nullptr);
    engine::Application::ClearReachabilityOverride();
    engine::PlayerPrefs::Close();
    SceneFixture::TearDown();
  }

  lumvero::Server& client() { return *Find("Service").GetComponent<lumvero::Server>(); }

  // Posts one form through the game's queue and steps frames until its reply arrives.
  std::optional<std::string> Exchange(const std::string& endpoint, std::vector<lumvero::Pair> fields) {
    std::optional<std::string> reply;
    bool finished = false;
    client().GetHttp()->Send(client().BaseUrl() + endpoint, fields, [&](const std::string& r) { reply = r; },
                             [&](bool) { finished = true; });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!finished && std::chrono::steady_clock::now() < limit) {
      Step(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return reply;
  }

  testing_support::ServiceProcess service;

 private:
  engine::WebSettings savedWeb_;
  std::string savedHost_;
};

TEST_F(GameClientAgainstService, RegistersOverTlsWithTheServicesCertificate) {
  engine::WebRequest::settings().caFile = service.caFile();
  ASSERT_EQ(client().BaseUrl().rfind("https://127.0.0.1:", 0), 0u) << client().BaseUrl();
  auto reply = Exchange("Register", {{"unique_id", "game-device"}, {"version_code", "0.1"}, {"store", "Bazaar"}});
  ASSERT_TRUE(reply.has_value());
  auto j = engine::ParseJson(*reply);
  ASSERT_TRUE(j.has_value()) << *reply;
  EXPECT_EQ((*j)["status"], true);
  EXPECT_EQ((*j)["invitation_code"].get<std::string>().size(), 6u);
  EXPECT_NE(service.Admin("devices").out.find("game-device"), std::string::npos);
}

TEST_F(GameClientAgainstService, RefusesTheServiceWithoutItsCertificate) {
  engine::WebRequest::settings().caFile.clear();
  EXPECT_FALSE(Exchange("Register", {{"unique_id", "untrusting-device"}}).has_value());
  EXPECT_EQ(service.Admin("devices").out.find("untrusting-device"), std::string::npos);
}

}  // namespace
