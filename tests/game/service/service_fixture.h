#pragma once
// ServiceFixture: a scene holding the request queue and the service client, talking to a
// ScriptedServer on 127.0.0.1, with a fresh preference store and a recording Android that
// reports API level 19 (so the service address is plain http).
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "game/platform/android_helper.h"
#include "game/service/http_post.h"
#include "game/service/server.h"
#include "sdk/android/recording_backend.h"
#include "sdk/engine/application.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/core/scene.h"
#include "sdk/engine/web.h"
#include "tests/support/online/online_client.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/scripted_server.h"

namespace service_testing {

using testing_support::FormDecode;
using testing_support::ParseForm;
using testing_support::Received;
using testing_support::RefusingPort;
using testing_support::Reply;
using testing_support::ScriptedServer;

class ServiceFixture : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    android_ = &world_.Begin(dataFolder(), server.host(), 19);
  }

  void TearDown() override {
    engine::Engine::Reset();  // ends uploads in flight before the server goes
    world_.End();
    SceneFixture::TearDown();
  }

  // Boots "Main Menu" with one object holding the queue and the client (wired together).
  void BootService() {
    BootScene("Main Menu", [](engine::Scene&) { testing_support::CreateServiceObject(); });
  }
  lumvero::HttpPost& post() { return *Find("Service").GetComponent<lumvero::HttpPost>(); }
  lumvero::Server& client() { return *Find("Service").GetComponent<lumvero::Server>(); }

  static void SetOnline(bool online) { engine::Application::SetReachabilityOverride(online); }

  // Steps frames, letting real time pass for the network, until done() or a generous limit.
  bool StepUntil(const std::function<bool()>& done, double wallSeconds = 15) { return StepUntilReal(done, wallSeconds); }
  // Steps a few frames over a little real time, for checks that something did not happen.
  void Settle(int frames = 25) { SettleReal(frames, 4); }
  bool Idle() { return post().finished && post().requests.empty() && engine::WebRequest::activeCount() == 0; }

  static std::string Stored() { return engine::PlayerPrefs::GetString("requests", "<absent>"); }
  std::string ServiceUrl(const std::string& endpoint) const {
    return "http://" + server.host() + lumvero::Server::kServicePath + endpoint;
  }

  ScriptedServer server;
  android::RecordingBackend* android_ = nullptr;

 private:
  testing_support::ServiceClientWorld world_;
};

}  // namespace service_testing
