/*
 * Runs web requests against real HTTP and HTTPS servers on the loopback address and checks the
 * kind of result, status, body, error text and number of requests in flight. Server handlers run
 * on other threads and note what they received in the fixture under its mutex, while a request
 * completes only when the engine steps. The usual order is therefore to start a server, send, step
 * until the request is done and then look at both sides. The settings and the reachability
 * override are shared by all requests, so the fixture restores them after each test.
 */
#include <arpa/inet.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <mutex>
#include <thread>

#include "sdk/engine/application.h"
#include "sdk/engine/web.h"
#include "tests/reliability/test_certificate.h"
#include "tests/support/loopback_server.h"
#include "tests/support/scene_fixture.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

using testing_support::LoopbackServer;

// A port that is bound but never listened on, so connections to it are refused.
class ClosedPort {
 public:
  ClosedPort() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in a is still 0, so the system picks a free one, and getsockname reads back which.
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~ClosedPort() { close(fd_); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_;
  int port_ = 0;
};

class WebTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    // Makes the outcome independent of whether the machine running the tests has a network.
    Application::SetReachabilityOverride(true);
    BootScene("Web", [](Scene&) {});
  }
  void TearDown() override {
    {
      // The /slow handler needs this mutex to wake up, so the lock must end with this block,
      // before the server is torn down. Without the release, a handler could go on waiting for its
      // full 10 seconds.
      std::lock_guard lock(mutex);
      released = true;
    }
    wake.notify_all();
    server.reset();
    WebRequest::settings() = WebSettings{};
    Application::ClearReachabilityOverride();
    SceneFixture::TearDown();
  }

  // Steps frames until the request is done, pausing a little between frames; false if it never is.
  bool StepUntilDone(const WebRequest& r, int maxFrames = 20000) {
    for (int i = 0; i < maxFrames && !r.isDone(); ++i) {
      Step();
      std::this_thread::sleep_for(1ms);
    }
    return r.isDone();
  }

  void Serve() {
    server = std::make_unique<LoopbackServer>([this](httplib::Server& s) {
      s.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        received.push_back(req.body);
        receivedType = req.get_header_value("Content-Type");
        res.set_content("got it", "text/plain");
      });
      s.Get("/hello", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        received.push_back(req.get_param_value("q"));
        res.set_content("سلام", "text/plain");
      });
      s.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("{\"status\":false}", "application/json");
      });
      s.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
      s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(mutex);
        // Waiting gives up the mutex, so other handlers can go on. The answer comes when TearDown
        // sets released or after 10 seconds, which keeps a request in flight for the tests that
        // need one.
        wake.wait_for(lock, 10s, [this] { return released; });
        res.set_content("late", "text/plain");
      });
      s.Get("/sized", [](const httplib::Request& req, httplib::Response& res) {
        // set_content sends the length in a header ahead of the body; /chunked announces none, so
        // there the size shows only as the pieces arrive.
        res.set_content(std::string(std::stoul(req.get_param_value("n")), 'x'), "text/plain");
      });
      s.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
        // httplib calls this again with a growing offset: eight pieces of 512 bytes make 4096, and
        // the ninth call ends the body.
        res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
          if (offset >= 4096) {
            sink.done();
            return true;
          }
          std::string piece(512, 'y');
          return sink.write(piece.data(), piece.size());
        });
      });
    });
  }

  std::unique_ptr<LoopbackServer> server;
  std::mutex mutex;
  std::condition_variable wake;
  bool released = false;
  std::vector<std::string> received;
  std::string receivedType;
};

}  // namespace

TEST_F(WebTest, PostedFieldsArriveDecodedByteForByte) {
  Serve();
  const std::vector<std::pair<std::string, std::string>> form = {
      {"unique_id", "1b4e28ba-2fa1-11d2-883f-0016d3cca427"},
      {"name", "علی رضایی"},
      {"tricky", "a&b=c"},
      {"plus", "1+1 = 2%"},
      {"empty", ""},
      {"emoji key ☃", "line\nbreak"},
  };
  auto r = WebRequest::Post(server->Url("/echo"), form);
  r->SendWebRequest();
  ASSERT_TRUE(StepUntilDone(*r));
  EXPECT_EQ(r->result(), WebRequest::Result::Success) << r->error();
  EXPECT_EQ(r->text(), "got it");

  std::lock_guard lock(mutex);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], r->postBody());
  EXPECT_EQ(receivedType, "application/x-www-form-urlencoded");
  httplib::Params decoded;
  // The server library's own parser decodes the body, so the engine's escaping is not checked
  // against itself. Params is a multimap ordered by key, so the order of the fields is not
  // compared here.
  httplib::detail::parse_query_text(received[0], decoded);
  EXPECT_EQ(decoded, httplib::Params(form.begin(), form.end()));
}

TEST_F(WebTest, GetDeliversStatusAndBody) {
  Serve();
  // Unescaped, the & inside the value would end q early and the server would receive it without
  // its last character.
  auto r = WebRequest::Get(server->Url("/hello?q=") + WebRequest::Escape("چه خبر?&"));
  r->SendWebRequest();
  ASSERT_TRUE(StepUntilDone(*r));
  EXPECT_EQ(r->result(), WebRequest::Result::Success);
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->text(), "سلام");
  std::lock_guard lock(mutex);
  EXPECT_EQ(received, std::vector<std::string>{"چه خبر?&"});
}

namespace {
struct FailureCase {
  const char* name;
  std::string path;  // "" for the refused port
  std::function<void(WebSettings&)> settings;
  WebRequest::Result result;
  // 0 when no answer arrived; a body over the cap still keeps the 200 that came before it.
  long responseCode;
  std::string body;
  // Part of the error text; "imed out" fits whether or not the message starts with a capital T.
  std::string errorFragment;
};
}  // namespace

// A status of 500 or 404 is a ProtocolError and keeps what the server sent, whereas a refused
// connection, a late answer or a body over the cap is a ConnectionError with empty text. The cap
// is inclusive: 1024 bytes pass a limit of 1024, while 4096 fail.
TEST_F(WebTest, FailuresAreReportedWithTheirKind) {
  Serve();
  ClosedPort closed;
  const auto none = [](WebSettings&) {};
  const FailureCase cases[] = {
      {"server error keeps status and body", "/fail", none, WebRequest::Result::ProtocolError, 500,
       "{\"status\":false}", "500"},
      {"not found", "/missing", none, WebRequest::Result::ProtocolError, 404, "", "404"},
      {"refused connection", "", none, WebRequest::Result::ConnectionError, 0, "", "connect"},
      {"answer slower than the time-out", "/slow", [](WebSettings& s) { s.timeoutSeconds = 1; },
       WebRequest::Result::ConnectionError, 0, "", "imed out"},
      {"body over the cap", "/sized?n=4096", [](WebSettings& s) { s.maxBodyBytes = 1024; },
       WebRequest::Result::ConnectionError, 200, "", "larger than 1024 bytes"},
      {"chunked body over the cap", "/chunked", [](WebSettings& s) { s.maxBodyBytes = 1024; },
       WebRequest::Result::ConnectionError, 200, "", "larger than 1024 bytes"},
      {"body exactly at the cap", "/sized?n=1024", [](WebSettings& s) { s.maxBodyBytes = 1024; },
       WebRequest::Result::Success, 200, std::string(1024, 'x'), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WebRequest::settings() = WebSettings{};
    c.settings(WebRequest::settings());
    auto r = WebRequest::Get(c.path.empty() ? closed.url() : server->Url(c.path));
    r->SendWebRequest();
    ASSERT_TRUE(StepUntilDone(*r));
    EXPECT_EQ(r->result(), c.result) << r->error();
    EXPECT_EQ(r->responseCode(), c.responseCode);
    EXPECT_EQ(r->text(), c.body);
    if (c.result == WebRequest::Result::Success) {
      EXPECT_EQ(r->error(), "");
    } else {
      EXPECT_NE(r->error(), "");
      EXPECT_NE(r->error().find(c.errorFragment), std::string::npos) << r->error();
    }
  }
}

TEST_F(WebTest, WithoutNetworkARequestFailsInTheNextFrame) {
  Serve();
  Application::SetReachabilityOverride(false);
  auto r = WebRequest::Post(server->Url("/echo"), {{"a", "b"}});
  r->SendWebRequest();
  // Even a failure known at once is not delivered inside SendWebRequest, so a caller can still
  // start waiting after sending.
  EXPECT_FALSE(r->isDone());
  Step();
  ASSERT_TRUE(r->isDone());
  EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
  EXPECT_EQ(r->error(), "no network");
  EXPECT_EQ(WebRequest::activeCount(), 0);
  std::lock_guard lock(mutex);
  EXPECT_TRUE(received.empty());
}

TEST(WebEscapeTest, KeepsUnreservedLettersAndEncodesEveryOtherByte) {
  // The zero-byte case passes its length, as a plain literal would end at that byte. Persian
  // letters become two escapes each, one per UTF-8 byte, and a space becomes %20, not +.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a b&c=d+e/f?", "a%20b%26c%3Dd%2Be%2Ff%3F"},
      {"%", "%25"},
      {std::string("\0\x7f", 2), "%00%7F"},
      {"سلام", "%D8%B3%D9%84%D8%A7%D9%85"},
  };
  for (const auto& [value, escaped] : cases) EXPECT_EQ(WebRequest::Escape(value), escaped) << value;
}

TEST_F(WebTest, LibcurlIsLoadedOnlyWhenATransferStarts) {
  Serve();
  auto loaded = [] {
    // RTLD_NOLOAD gives a handle only if the library is already in the process and loads nothing
    // itself. The handle counts as a reference, so it is closed again.
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
    if (lib) dlclose(lib);
    return lib != nullptr;
  };
  // CTest runs every test in a process of its own; run with others, an earlier one loaded it.
  if (loaded()) GTEST_SKIP() << "libcurl was loaded by an earlier test of this process";
  Application::SetReachabilityOverride(false);
  // A form with a space to escape, sent offline: neither building it nor failing it may load the
  // library.
  auto offline = WebRequest::Post(server->Url("/echo"), {{"a", "b c"}});
  offline->SendWebRequest();
  Step();
  EXPECT_EQ(WebRequest::activeCount(), 0);
  EXPECT_FALSE(loaded());
  Application::SetReachabilityOverride(true);
  auto online = WebRequest::Get(server->Url("/hello"));
  online->SendWebRequest();
  EXPECT_TRUE(loaded());
  ASSERT_TRUE(StepUntilDone(*online));
  EXPECT_EQ(online->result(), WebRequest::Result::Success);
}

TEST_F(WebTest, CompletionWaitsForALaterFrame) {
  Serve();
  auto r = WebRequest::Post(server->Url("/echo"), {{"a", "b"}});
  r->SendWebRequest();
  EXPECT_FALSE(r->isDone());
  EXPECT_EQ(WebRequest::activeCount(), 1);
  // Even once the server has answered, nothing is delivered until the engine steps.
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(r->isDone());
  const auto sentIn = Time::frameCount;
  ASSERT_TRUE(StepUntilDone(*r));
  EXPECT_GT(Time::frameCount, sentIn);
  EXPECT_EQ(r->result(), WebRequest::Result::Success);
  EXPECT_EQ(WebRequest::activeCount(), 0);
}

namespace {
struct Fetcher : Component {
  std::string url;
  std::string got;
  WebRequest::Result result = WebRequest::Result::InProgress;
  std::int64_t startedIn = -1;
  void Start() override { StartCoroutine(Fetch()); }
  Routine Fetch() {
    // The request is held in the coroutine's frame, so whatever destroys the routine ends the
    // request too. The answer is copied into members because the frame's locals are gone once the
    // routine returns.
    auto r = WebRequest::Get(url);
    r->SendWebRequest();
    startedIn = Time::frameCount;
    co_await r->Wait();
    result = r->result();
    got = r->text();
  }
};
}  // namespace

TEST_F(WebTest, ARoutineAwaitsTheRequest) {
  Serve();
  const std::string url = server->Url("/hello?q=x");
  // url is set after AddComponent returns, which is early enough because Start runs later.
  BootScene("Fetch", [url](Scene&) { GameObject::Create("fetcher").AddComponent<Fetcher>().url = url; });
  auto* fetcher = Find("fetcher").GetComponent<Fetcher>();
  for (int i = 0; i < 20000 && fetcher->result == WebRequest::Result::InProgress; ++i) {
    Step();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(fetcher->result, WebRequest::Result::Success);
  EXPECT_EQ(fetcher->got, "سلام");
  EXPECT_GE(fetcher->startedIn, 1);
}

TEST_F(WebTest, ARequestDestroyedInFlightLeavesNothingBehind) {
  Serve();
  auto r = WebRequest::Get(server->Url("/slow"));
  r->SendWebRequest();
  Step(3);
  EXPECT_EQ(WebRequest::activeCount(), 1);
  // The request leaves the active count at once, without a step; the steps that follow make the
  // engine run on with the request gone.
  r.reset();
  EXPECT_EQ(WebRequest::activeCount(), 0);
  Step(3);

  // A routine's request ends with its component when the engine is reset.
  BootScene("Fetch", [this](Scene&) { GameObject::Create("f").AddComponent<Fetcher>().url = server->Url("/slow"); });
  Step(3);
  EXPECT_EQ(WebRequest::activeCount(), 1);
  Engine::Reset();
  EXPECT_EQ(WebRequest::activeCount(), 0);
  Step(3);
}

TEST_F(WebTest, ARequestGoesOutOnce) {
  Serve();
  auto r = WebRequest::Post(server->Url("/echo"), {{"n", "1"}});
  r->SendWebRequest();
  r->SendWebRequest();
  ASSERT_TRUE(StepUntilDone(*r));
  EXPECT_TRUE(log.Contains(LogType::Warning, "already sent"));
  // Gives a second copy time to reach the server before the count is read.
  Step(5);
  std::lock_guard lock(mutex);
  EXPECT_EQ(received.size(), 1u);
}

namespace {
// target is called for each request, not once here, because the ports it names are known only
// after the servers have started.
void RedirectTo(httplib::Server& s, const std::string& path, std::function<std::string()> target) {
  s.Post(path, [target](const httplib::Request&, httplib::Response& res) {
    res.status = 307;  // keeps the method and the form
    res.set_header("Location", target());
  });
}
}  // namespace

// A form posted to https is never re-posted in clear: a redirect to http fails the request.
TEST_F(WebTest, RedirectsFromHttpsGoOnlyToHttps) {
  const auto cert = reliability::TestCertificate::Make(dataFolder(), "loopback");
  ASSERT_TRUE(cert.ok);
  std::atomic<int> plainPosts{0};
  int plainPort = 0, securePort = 0;
  auto plain = std::make_unique<httplib::Server>();
  auto secure = std::make_unique<httplib::SSLServer>(cert.certFile.c_str(), cert.keyFile.c_str());
  ASSERT_TRUE(secure->is_valid());
  plain->Post("/caught", [&](const httplib::Request&, httplib::Response& res) {
    ++plainPosts;
    res.set_content("in clear", "text/plain");
  });
  RedirectTo(*plain, "/plain-to-plain", [&] { return "http://127.0.0.1:" + std::to_string(plainPort) + "/caught"; });
  RedirectTo(*secure, "/to-http", [&] { return "http://127.0.0.1:" + std::to_string(plainPort) + "/caught"; });
  RedirectTo(*secure, "/to-https", [&] { return "https://127.0.0.1:" + std::to_string(securePort) + "/landed"; });
  secure->Post("/landed", [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.body, "text/plain"); });
  // The handlers hold references to the ports and the counter, which are declared earlier and so
  // outlive both servers.
  LoopbackServer plainRunning(std::move(plain));
  LoopbackServer secureRunning(std::move(secure));
  plainPort = plainRunning.port();
  securePort = secureRunning.port();
  const std::string secureBase = "https://127.0.0.1:" + std::to_string(securePort);
  const std::string plainBase = "http://127.0.0.1:" + std::to_string(plainPort);

  struct Case {
    const char* name;
    std::string url;
    WebRequest::Result result;
    std::string body;
    // A running total over all cases, so the one case that may reach /caught comes last.
    int plainPostsAfter;
  };
  // "secret=s%20v" is the echo from /landed and proves that the 307 carried the form along. The
  // case in capitals passes only if the scheme is compared without regard to case.
  const Case cases[] = {
      {"https to http is refused", secureBase + "/to-http", WebRequest::Result::ConnectionError, "", 0},
      {"https to https is followed", secureBase + "/to-https", WebRequest::Result::Success, "secret=s%20v", 0},
      {"HTTPS in capitals to http is refused", "HTTPS://127.0.0.1:" + std::to_string(securePort) + "/to-http",
       WebRequest::Result::ConnectionError, "", 0},
      {"http to http is followed", plainBase + "/plain-to-plain", WebRequest::Result::Success, "in clear", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WebRequest::settings() = WebSettings{};
    // Lets the client accept the certificate made for this test.
    WebRequest::settings().caFile = cert.certFile.string();
    auto r = WebRequest::Post(c.url, {{"secret", "s v"}});
    r->SendWebRequest();
    ASSERT_TRUE(StepUntilDone(*r));
    EXPECT_EQ(r->result(), c.result) << r->error();
    EXPECT_EQ(r->text(), c.body);
    EXPECT_EQ(plainPosts.load(), c.plainPostsAfter);
  }
}

TEST_F(WebTest, RepliesAreCappedAtFourMebibytesByDefault) {
  Serve();
  // 4 << 20 is 4194304 bytes, which pass; 4194305 fail. No setting is changed here, so it is the
  // default cap that is measured.
  for (const auto& [bytes, result] : {std::pair{std::size_t{4} << 20, WebRequest::Result::Success},
                                      std::pair{(std::size_t{4} << 20) + 1, WebRequest::Result::ConnectionError}}) {
    SCOPED_TRACE(bytes);
    auto r = WebRequest::Get(server->Url("/sized?n=" + std::to_string(bytes)));
    r->SendWebRequest();
    ASSERT_TRUE(StepUntilDone(*r));
    EXPECT_EQ(r->result(), result) << r->error();
  }
}
