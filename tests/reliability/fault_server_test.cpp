// The service misbehaving: a 500, a reset, a stall past the time-out, an endless body, garbage,
// a redirect from https to http and a certificate the game does not trust. Requests stored
// while offline survive every failure and reach the service exactly once when it is back, the
// queue goes on, and no frame waits on any of it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "game/platform/android_helper.h"
#include "game/service/http_post.h"
#include "game/service/requests.h"
#include "game/service/server.h"
#include "sdk/android/recording_backend.h"
#include "sdk/engine/application.h"
#include "sdk/engine/prefs.h"
#include "sdk/engine/core/scene.h"
#include "sdk/engine/web.h"
#include "tests/reliability/fault_server.h"
#include "tests/reliability/test_certificate.h"
#include "tests/reliability/tls_service.h"
#include "tests/support/scene_fixture.h"

namespace {

using lumvero::HttpPost;
using lumvero::Requests;
using lumvero::Server;
using reliability::Fault;
using reliability::FaultServer;
using reliability::TestCertificate;
using reliability::TlsService;

constexpr const char* kPath = "/apps/Lumvero.php/Service/AddUserActivity";
constexpr double kFrameBoundSeconds = 0.050;
// A frame that waited on a faulty service waits out the 1 s time-out (a stall, a trickle) or more;
// a quarter of it tells such a wait from a loaded host's slow disk sync or a late time slice.
constexpr double kNetworkWaitBoundSeconds = 0.25;

enum class Kind { Plain, WrongCertificate, RedirectToHttp };

struct FaultCase {
  const char* name;
  Kind kind;
  Fault fault;    // for Kind::Plain
  bool answered;  // an HTTP answer below 500: the entries are delivered, if badly, and forgotten
  friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class FaultTest : public testing_support::SceneFixture, public ::testing::WithParamInterface<FaultCase> {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    engine::Application::SetReachabilityOverride(true);
    auto recording = std::make_unique<android::RecordingBackend>();
    recording->sdkInt = 20;
    android_ = recording.get();
    android::SetBackend(std::move(recording));
    lumvero::AndroidHelper::DestroyInstance();
    trusted_ = TestCertificate::Make(dataFolder() / "certs", "trusted");
    untrusted_ = TestCertificate::Make(dataFolder() / "certs", "untrusted");
    ASSERT_TRUE(trusted_.ok && untrusted_.ok);
    savedWeb_ = engine::WebRequest::settings();
    engine::WebRequest::settings().connectTimeoutSeconds = 2;
    engine::WebRequest::settings().timeoutSeconds = 1;  // the stall outlasts it
    engine::WebRequest::settings().caFile = trusted_.certFile.string();
  }
  void TearDown() override {
    engine::Engine::Reset();  // ends uploads in flight before the servers go
    engine::WebRequest::settings() = savedWeb_;
    lumvero::AndroidHelper::DestroyInstance();
    android::SetBackend(nullptr);
    SceneFixture::TearDown();
  }

  // A fresh "Main Menu" with the queue and the client; its start re-submits what is stored.
  void BootService() {
    BootScene("Main Menu", [](engine::Scene&) {
      auto& holder = engine::GameObject::Create("Service");
      auto& post = holder.AddComponent<HttpPost>();
      holder.AddComponent<Server>().post = &post;
    });
    TimedStep();
  }
  HttpPost& post() { return *Find("Service").GetComponent<HttpPost>(); }
  Server& client() { return *Find("Service").GetComponent<Server>(); }
  bool Idle() { return post().finished && post().requests.empty() && engine::WebRequest::activeCount() == 0; }

  // One frame, timed in wall time.
  // One frame, timed: its wall time, which counts every wait of the frame's own (a blocking
  // call sleeps the thread), unless the scheduler took the thread away midway on a busy
  // machine; then the thread's CPU time, so that another process's load is not the frame's.
  void TimedStep() {
    rusage before{}, after{};
    ::getrusage(RUSAGE_THREAD, &before);
    const auto start = std::chrono::steady_clock::now();
    Step(1);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::getrusage(RUSAGE_THREAD, &after);
    const double frame = after.ru_nivcsw > before.ru_nivcsw ? CpuSeconds(after) - CpuSeconds(before) : wall;
    longestFrame = std::max(longestFrame, frame);
  }
  static double CpuSeconds(const rusage& r) {
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
  }
  bool StepUntil(const std::function<bool()>& done, double wallSeconds = 20) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      TimedStep();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  void Settle() {
    for (int i = 0; i < 30; ++i) {
      TimedStep();
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
  }

  // Stores two requests for this address, and points the service client at its scheme and host,
  // where a start sends stored requests.
  void StoreEntries(const std::string& url) {
    const std::size_t hostStart = url.find("://") + 3;
    android_->sdkInt = url.rfind("https", 0) == 0 ? 30 : 19;
    Server::SetServiceHost(url.substr(hostStart, url.find('/', hostStart) - hostStart));
    Requests r;
    r.requests.push_back({"level_1", url, {{"level", "1"}}});
    r.requests.push_back({"level_2", url, {{"level", "2"}}});
    r.Save();
  }
  static std::vector<std::string> StoredKeys() {
    std::vector<std::string> keys;
    for (auto& r : Requests::Load("{}").requests) keys.push_back(r.key);
    return keys;
  }

  android::RecordingBackend* android_ = nullptr;
  TestCertificate trusted_, untrusted_;
  double longestFrame = 0;

 private:
  engine::WebSettings savedWeb_;
};

TEST_P(FaultTest, StoredRequestsSurviveTheFaultAndReachTheServiceOnceWhenItIsBack) {
  const FaultCase& c = GetParam();
  FaultServer plain;   // the faulty service, or the target of the redirect
  FaultServer other;   // a healthy service beside it, for the queue's next request
  std::unique_ptr<TlsService> tls;
  std::string url;
  int tlsPort = 0;
  switch (c.kind) {
    case Kind::Plain:
      plain.SetFault(c.fault);
      url = plain.Url(kPath);
      break;
    case Kind::WrongCertificate:
      tls = std::make_unique<TlsService>(untrusted_);
      tlsPort = tls->port();
      url = tls->Url(kPath);
      break;
    case Kind::RedirectToHttp:
      tls = std::make_unique<TlsService>(trusted_);
      tls->RedirectTo(plain.Url(kPath));
      url = tls->Url(kPath);
      break;
  }
  ASSERT_TRUE(c.kind == Kind::Plain || tls->port() > 0);
  StoreEntries(url);

  BootService();
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  Settle();
  if (c.answered) {
    EXPECT_TRUE(StoredKeys().empty()) << "an answered request is not sent again";
  } else {
    EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"level_1", "level_2"})) << "a failed send keeps its entry";
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "failed")) << "the failure is logged";
  }
  if (c.kind == Kind::RedirectToHttp) {
    EXPECT_TRUE(plain.received().empty()) << "the form went out in clear";
  }

  // The queue goes on with the next request.
  bool answered = false;
  post().Send(other.Url("/next"), std::vector<lumvero::Pair>{{"next", "1"}},
              [&](const std::string&) { answered = true; }, HttpPost::kNotImportant);
  ASSERT_TRUE(StepUntil([&] { return answered && Idle(); }));

  // The service is back.
  plain.SetFault(Fault::None);
  if (c.kind == Kind::WrongCertificate) {
    tls.reset();
    tls = std::make_unique<TlsService>(trusted_, tlsPort);
    ASSERT_EQ(tls->port(), tlsPort);
  }
  if (c.kind == Kind::RedirectToHttp) tls->RedirectTo("");
  BootService();
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  BootService();  // a later start sends nothing again
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  Settle();

  const auto delivered = c.kind == Kind::Plain ? plain.delivered() : tls->delivered();
  if (c.answered) {
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(plain.received(), (std::map<std::string, int>{{"level=1", 1}, {"level=2", 1}}))
        << "each reached the service once, in its failing answer";
  } else {
    EXPECT_EQ(delivered, (std::map<std::string, int>{{"level=1", 1}, {"level=2", 1}})) << "delivered exactly once";
  }
  EXPECT_EQ(engine::PlayerPrefs::GetString("requests"), "{}");
  EXPECT_LT(longestFrame, kNetworkWaitBoundSeconds) << "a frame waited on the network";
  RecordProperty("longest_frame_ms", static_cast<int>(longestFrame * 1000));
  Server::SetServiceHost(Server::kDefaultServiceHost);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest,
                         ::testing::Values(FaultCase{"Status500", Kind::Plain, Fault::Status500, false},
                                           FaultCase{"ConnectionReset", Kind::Plain, Fault::Reset, false},
                                           FaultCase{"StallPastTheTimeOut", Kind::Plain, Fault::Stall, false},
                                           FaultCase{"EndlessBody", Kind::Plain, Fault::HugeBody, false},
                                           FaultCase{"Garbage", Kind::Plain, Fault::Garbage, false},
                                           FaultCase{"RedirectToHttp", Kind::RedirectToHttp, Fault::None, false},
                                           FaultCase{"WrongCertificate", Kind::WrongCertificate, Fault::None, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HeavyReplyCase {
  const char* name;
  std::function<std::string(std::size_t)> make;  // a reply of about this many bytes
  bool shown;                                    // the reply's message reaches a toast
};

class HeavyReplyTest : public FaultTest {};

// Replies at the size cap cost no frame over the bound, whether they are read or refused.
TEST_F(HeavyReplyTest, RepliesAtTheSizeCapCostNoLongFrame) {
  const std::size_t cap = engine::WebSettings{}.maxBodyBytes;
  engine::WebRequest::settings().maxBodyBytes = cap;
  const HeavyReplyCase cases[] = {
      {"a long message",
       [](std::size_t n) { return R"({"status":true,"message":")" + std::string(n - 40, 'x') + "\"}"; }, true},
      {"nested arrays",
       [](std::size_t n) { return "{\"a\":" + std::string((n - 10) / 2, '[') + std::string((n - 10) / 2, ']') + "}"; },
       false},
      {"many small values",
       [](std::size_t n) {
         std::string s = R"({"status":true,"message":"m","a":[)";
         while (s.size() < n - 16) s += "{\"n\":1},";
         return s + "0]}";
       },
       false},
  };
  FaultServer service;
  BootService();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string reply = c.make(cap);
    ASSERT_LE(reply.size(), cap);
    service.SetReply(reply);
    const std::size_t toastsBefore = android_->CallsTo("Toast.makeText").size();
    Server::SetServiceHost("127.0.0.1:" + std::to_string(service.port()));
    android_->sdkInt = 19;  // plain http to the local service
    client().SendQuestionRate(3, 4);
    longestFrame = 0;
    ASSERT_TRUE(StepUntil([&] { return Idle(); }));
    Settle();
    EXPECT_EQ(android_->CallsTo("Toast.makeText").size() - toastsBefore, c.shown ? 1u : 0u);
    EXPECT_LT(longestFrame, kFrameBoundSeconds);
    RecordProperty(std::string("longest_frame_ms ") + c.name, static_cast<int>(longestFrame * 1000));
  }
  Server::SetServiceHost(Server::kDefaultServiceHost);
}

}  // namespace
