// The service's transport under hostile and ordinary load, on the real program: slow and idle
// clients, deadlines, connection caps, a full work queue, the drain on SIGTERM, trusted
// proxies, CORS, the access log, health and readiness, metrics scraped by a real Prometheus,
// and the configuration file.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "tests/server/raw_client.h"
#include "tests/server/service_client.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using server_testing::RawClient;
using testing_support::ServiceProcess;

ServiceProcess::Options Plain(std::vector<std::string> extra) {
  ServiceProcess::Options o;
  o.extraArgs = {"--plain-http"};
  o.extraArgs.insert(o.extraArgs.end(), extra.begin(), extra.end());
  return o;
}

std::string RegisterBody(const std::string& id) { return "unique_id=" + id + "&version_code=0.1&store=Bazaar"; }

// One request on a fresh connection; the whole reply.
std::string Exchange(int port, const std::string& request, const char* source = "127.0.0.1",
                     std::chrono::milliseconds limit = 20s) {
  RawClient c(port, source);
  if (!c.Send(request)) return "";
  return c.ReadReply(limit);
}

std::string Get(int port, const std::string& path, const std::string& headers = "") {
  return Exchange(port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headers + "\r\n");
}

// A gauge or counter's value in the metrics text, or -1.
long MetricValue(const std::string& text, const std::string& series) {
  const auto at = text.find("\n" + series + " ");
  if (at == std::string::npos) return -1;
  return std::stol(text.substr(at + series.size() + 2));
}

// Polls the metrics until series reaches value (bounded); returns the last value seen. The
// connection that asks is open too: it counts among the open connections.
long WaitForMetric(int port, const std::string& series, long value) {
  long seen = -1;
  for (int i = 0; i < 2000 && seen != value; ++i) {
    seen = MetricValue(Get(port, "/metrics"), series);
    if (seen != value) std::this_thread::sleep_for(10ms);
  }
  return seen;
}

long ResidentKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Waits for the process to end, up to limit; returns its wait status, or -1 while it runs.
int WaitForExit(pid_t pid, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(20ms);
  }
  return -1;
}

std::string Source(int block) { return "127.0.0." + std::to_string(block); }

TEST(HttpLayer, IdleAndSlowClientsLeaveOthersAnswered) {
  // Deadlines far away, so that none of the hostile connections is cut while the others ask.
  ServiceProcess service(Plain({"--head-seconds", "300", "--keep-alive", "300", "--no-access-log"}));
  const long before = ResidentKiB(service.pid());
  std::vector<RawClient> idle, slow;
  for (int i = 0; i < 2000; ++i) idle.emplace_back(service.port(), Source(10 + i / 200).c_str());
  for (int i = 0; i < 500; ++i) {
    slow.emplace_back(service.port(), Source(30 + i / 100).c_str());
    slow.back().Send("POST /apps/Lumvero.php/Service/Register HTTP/1.1\r\nHo");
  }
  ASSERT_EQ(WaitForMetric(service.port(), "lumvero_http_open_connections", 2501), 2501);
  const long after = ResidentKiB(service.pid());
  std::atomic<bool> trickling{true};
  std::thread trickle([&] {  // a header byte now and then on every slow connection
    while (trickling) {
      for (auto& s : slow) s.Send("s");
      std::this_thread::sleep_for(200ms);
    }
  });
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const auto start = std::chrono::steady_clock::now();
    const std::string reply =
        Exchange(service.port(), RawClient::Post("Register", RegisterBody("normal" + std::to_string(i)), "", false));
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    RecordProperty("normal_client_ms_" + std::to_string(i), static_cast<int>(ms.count()));
  }
  trickling = false;
  trickle.join();
  RecordProperty("rss_kib_before", static_cast<int>(before));
  RecordProperty("rss_kib_with_2500_held", static_cast<int>(after));
  std::cout << "2,000 idle + 500 slow connections: RSS " << before << " KiB -> " << after << " KiB ("
            << (after - before) * 1024 / 2500 << " bytes a connection)\n";
}

TEST(HttpLayer, DeadlinesAnswerSlowSendersWith408AndCloseIdleConnections) {
  ServiceProcess service(Plain({"--head-seconds", "1", "--body-seconds", "1", "--keep-alive", "1"}));
  RawClient head(service.port());
  head.Send("POST /apps/Lumvero.php/Service/Register HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Ty");
  const std::string headReply = head.ReadUntilClosed(20s);
  EXPECT_EQ(headReply.rfind("HTTP/1.1 408", 0), 0u) << headReply;
  EXPECT_TRUE(head.closed());

  RawClient body(service.port());
  body.Send(RawClient::Post("Register", RegisterBody("whole-body-never-comes")).substr(0, 140));
  const std::string bodyReply = body.ReadUntilClosed(20s);
  EXPECT_EQ(bodyReply.rfind("HTTP/1.1 408", 0), 0u) << bodyReply;
  EXPECT_TRUE(body.closed());

  RawClient idle(service.port());
  idle.Send(RawClient::Post("Register", RegisterBody("keeps-alive")));
  EXPECT_EQ(idle.ReadReply(20s).rfind("HTTP/1.1 200", 0), 0u);
  EXPECT_EQ(idle.ReadUntilClosed(20s), "");  // nothing more: the idle connection is just closed
  EXPECT_TRUE(idle.closed());

  const std::string metrics = Get(service.port(), "/metrics");
  EXPECT_EQ(MetricValue(metrics, "lumvero_http_refusals_total{reason=\"head_timeout\"}"), 1) << metrics;
  EXPECT_EQ(MetricValue(metrics, "lumvero_http_refusals_total{reason=\"body_timeout\"}"), 1) << metrics;
}

TEST(HttpLayer, ConnectionsAreCappedPerAddressAndOverall) {
  // Held connections send nothing: the head deadline is far away, so that none of them is cut.
  ServiceProcess service(
      Plain({"--max-connections-per-address", "3", "--max-connections", "6", "--head-seconds", "300"}));
  std::vector<RawClient> held;
  for (int i = 0; i < 3; ++i) held.emplace_back(service.port(), "127.0.0.2");
  ASSERT_EQ(WaitForMetric(service.port(), "lumvero_http_open_connections", 4), 4);
  RawClient fourth(service.port(), "127.0.0.2");
  EXPECT_EQ(fourth.ReadUntilClosed(20s), "");
  EXPECT_TRUE(fourth.closed());
  for (int i = 0; i < 3; ++i) held.emplace_back(service.port(), "127.0.0.3");
  // Six are open now: a seventh from anywhere is turned away, the held ones still serve.
  RawClient seventh(service.port(), "127.0.0.4");
  EXPECT_EQ(seventh.ReadUntilClosed(20s), "");
  EXPECT_TRUE(seventh.closed());
  RawClient& mine = held.back();
  mine.Send("GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n");
  const std::string metrics = mine.ReadReply(20s);
  EXPECT_EQ(MetricValue(metrics, "lumvero_http_open_connections"), 6) << metrics;
  EXPECT_EQ(MetricValue(metrics, "lumvero_http_refusals_total{reason=\"connections_per_address\"}"), 1) << metrics;
  EXPECT_EQ(MetricValue(metrics, "lumvero_http_refusals_total{reason=\"connections\"}"), 1) << metrics;
  mine.Send(RawClient::Post("Register", RegisterBody("held")));
  EXPECT_EQ(mine.ReadReply(20s).rfind("HTTP/1.1 200", 0), 0u);
}

TEST(HttpLayer, AFullWorkQueueAnswers503WithRetryAfter) {
  ServiceProcess service(Plain({"--threads", "1", "--queue-limit", "1"}));
  Exchange(service.port(), RawClient::Post("Register", RegisterBody("first"), "", false));
  // The test takes the database's write lock, so that the one worker waits on its first write.
  sqlite3* lock = nullptr;
  ASSERT_EQ(sqlite3_open(service.dbPath().c_str(), &lock), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  RawClient busy(service.port()), queued(service.port());
  busy.Send(RawClient::Post("Register", RegisterBody("busy")));
  ASSERT_EQ(WaitForMetric(service.port(), "lumvero_db_pool_in_use", 1), 1);
  queued.Send(RawClient::Post("Register", RegisterBody("queued")));
  ASSERT_EQ(WaitForMetric(service.port(), "lumvero_work_queue_depth", 1), 1);
  const std::string refused = Exchange(service.port(), RawClient::Post("Register", RegisterBody("refused")));
  sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(lock);
  EXPECT_EQ(refused.rfind("HTTP/1.1 503", 0), 0u) << refused;
  EXPECT_NE(refused.find("Retry-After: 1\r\n"), std::string::npos) << refused;
  EXPECT_NE(refused.find("\"status\":false"), std::string::npos) << refused;
  EXPECT_EQ(busy.ReadReply(20s).rfind("HTTP/1.1 200", 0), 0u);
  EXPECT_EQ(queued.ReadReply(20s).rfind("HTTP/1.1 200", 0), 0u);
  const std::string devices = service.Admin("devices").out;
  EXPECT_NE(devices.find("queued"), std::string::npos);
  EXPECT_EQ(devices.find("refused"), std::string::npos);
}

TEST(HttpLayer, SigtermWithASlowClientDrainsThenExitsZero) {
  ServiceProcess service(Plain({"--head-seconds", "300", "--keep-alive", "300", "--drain-seconds", "1"}));
  RawClient idle(service.port());
  idle.Send(RawClient::Post("Register", RegisterBody("idle-one")));
  ASSERT_EQ(idle.ReadReply(20s).rfind("HTTP/1.1 200", 0), 0u);
  RawClient slow(service.port());
  slow.Send("POST /apps/Lumvero.php/Service/Register HTTP/1.1\r\nHo");
  ASSERT_EQ(WaitForMetric(service.port(), "lumvero_http_open_connections", 3), 3);
  const pid_t pid = service.pid();
  service.Terminate();
  // The idle keep-alive connection is closed at once; the slow one when the drain time is over.
  EXPECT_EQ(idle.ReadUntilClosed(20s), "");
  EXPECT_TRUE(idle.closed());
  const int status = WaitForExit(pid, 30s);
  ASSERT_NE(status, -1) << "still running";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(service.Log().find("the drain time is over"), std::string::npos) << service.Log();
  slow.ReadUntilClosed(20s);
  EXPECT_TRUE(slow.closed());
}

// 50 players behind one proxy, each with one wrong code, do not lock out the 51st; the same
// headers from a peer that is not trusted are not read.
TEST(HttpLayer, TrustedProxiesNameThePlayerForPerAddressLimits) {
  ServiceProcess service(Plain({"--trusted-proxy", "127.0.0.1/32", "--no-access-log"}));
  auto post = [&](const char* source, const std::string& endpoint, const std::string& body, const std::string& xff) {
    return Exchange(service.port(), RawClient::Post(endpoint, body, "X-Forwarded-For: " + xff + "\r\n", false), source);
  };
  const auto code = [&](const std::string& id) {
    post("127.0.0.1", "Register", RegisterBody(id), "198.51.100.1");
    const std::string reply = post("127.0.0.1", "NewTransferCode", "unique_id=" + id, "198.51.100.1");
    const auto at = reply.find("\"code\":\"");
    return at == std::string::npos ? std::string() : reply.substr(at + 8, 9);
  };
  const auto tryCode = [&](const char* source, const std::string& id, const std::string& typed, int i) {
    post(source, "Register", RegisterBody(id), "198.51.100.1");
    return post(source, "UseTransferCode", server_testing::FormBody({{"unique_id", id}, {"code", typed}}),
                "198.51.100." + std::to_string(10 + i));
  };
  const std::string trusted = code("old-a");
  ASSERT_EQ(trusted.size(), 9u);
  for (int i = 0; i < 50; ++i) tryCode("127.0.0.1", "wrong-a" + std::to_string(i), "AAAA-AAAA", i);
  EXPECT_NE(tryCode("127.0.0.1", "new-a", trusted, 60).find("\"status\":true"), std::string::npos);

  const std::string spoofed = code("old-b");
  for (int i = 0; i < 50; ++i) tryCode("127.0.0.2", "wrong-b" + std::to_string(i), "AAAA-AAAA", i);
  EXPECT_NE(tryCode("127.0.0.2", "new-b", spoofed, 60).find("\"status\":false"), std::string::npos);
}

TEST(HttpLayer, CorsHeadersOnEveryReplyToAnAllowedOrigin) {
  ServiceProcess service(Plain({"--allow-origin", "https://play.lumvero.test", "--body-limit", "1024"}));
  const std::string allowed = "Origin: https://play.lumvero.test\r\n";
  const std::string header = "Access-Control-Allow-Origin: https://play.lumvero.test\r\n";
  struct Case {
    const char* name;
    std::string request;
    const char* status;
  };
  const Case cases[] = {
      {"an endpoint", RawClient::Post("Register", RegisterBody("cors"), allowed, false), "200"},
      {"a handler's refusal", RawClient::Post("Register", "unique_id=", allowed, false), "400"},
      {"an unknown endpoint", RawClient::Post("Nothing", "", allowed, false), "404"},
      {"a body over the limit", RawClient::Post("SendReport", std::string(2000, 'x'), allowed, false), "413"},
      {"a bundle not there",
       "GET /apps/Lumvero/AssetBundles/Android/none HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + allowed + "\r\n",
       "404"},
      {"a preflight",
       "OPTIONS /apps/Lumvero.php/Service/Register HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + allowed + "\r\n",
       "204"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string reply = Exchange(service.port(), c.request);
    EXPECT_EQ(reply.substr(9, 3), c.status) << reply;
    EXPECT_NE(reply.find(header), std::string::npos) << reply;
    EXPECT_EQ(reply.find("Access-Control-Allow-Credentials"), std::string::npos) << reply;
  }
  const std::string other = Exchange(
      service.port(), RawClient::Post("Register", RegisterBody("cors"), "Origin: https://evil.test\r\n", false));
  EXPECT_EQ(other.find("Access-Control-Allow-Origin"), std::string::npos) << other;
}

TEST(HttpLayer, AccessLogLinesCarryTimeAndNoDeviceIdAndHealthAnswers) {
  ServiceProcess service(Plain({}));
  EXPECT_NE(
      Exchange(service.port(), RawClient::Post("Register", RegisterBody("secret-device-77"), "", false)).find("200 OK"),
      std::string::npos);
  EXPECT_NE(Get(service.port(), "/healthz").find("\r\n\r\nok"), std::string::npos);
  EXPECT_NE(Get(service.port(), "/readyz").find("\r\n\r\nready"), std::string::npos);
  std::string log = service.Log();
  for (int i = 0; i < 1000 && log.find(" access ") == std::string::npos; ++i) {  // written a few times a second
    std::this_thread::sleep_for(10ms);
    log = service.Log();
  }
  EXPECT_EQ(log.find("secret-device-77"), std::string::npos) << log;
  const std::regex access(
      R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z lumvero-service: access 127\.0\.0\.1 POST Register 200 \d+ \d+\.\d{3}ms device=[0-9a-f]{8})");
  std::istringstream lines(log);
  std::string line;
  int accessLines = 0;
  const std::regex stamped(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z lumvero-service: .*)");
  while (std::getline(lines, line)) {
    EXPECT_TRUE(std::regex_match(line, stamped)) << line;
    accessLines += std::regex_match(line, access);
  }
  EXPECT_EQ(accessLines, 1) << log;
}

int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
  close(s);
  return ntohs(a.sin_port);
}

TEST(HttpLayer, APrometheusScrapesTheMetricsAddress) {
  const testing_support::TempFolder folder("lumvero-prometheus");
  const std::string metricsPortFile = (folder / "metrics-port").string();
  ServiceProcess service(Plain({"--metrics-listen", "127.0.0.1:0", "--metrics-port-file", metricsPortFile}));
  int metricsPort = 0;
  std::ifstream(metricsPortFile) >> metricsPort;
  ASSERT_GT(metricsPort, 0);
  EXPECT_NE(Get(service.port(), "/metrics").rfind("HTTP/1.1 404", 0), std::string::npos);  // not for players
  EXPECT_NE(Exchange(service.port(), RawClient::Post("Register", RegisterBody("scraped"), "", false)).find("200 OK"),
            std::string::npos);
  std::ofstream(folder / "prometheus.yml")
      << "global:\n  scrape_interval: 1s\nscrape_configs:\n"
         "  - job_name: lumvero\n    static_configs:\n      - targets: ['127.0.0.1:"
      << metricsPort << "']\n";
  const int webPort = FreePort();
  std::vector<std::string> args = {"/usr/bin/prometheus", "--config.file=" + (folder / "prometheus.yml").string(),
                                   "--storage.tsdb.path=" + (folder / "data").string(),
                                   "--web.listen-address=127.0.0.1:" + std::to_string(webPort)};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, (folder / "prometheus.log").c_str(), O_WRONLY | O_CREAT, 0644);
  pid_t prometheus = -1;
  ASSERT_EQ(posix_spawn(&prometheus, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  httplib::Client api("127.0.0.1", webPort);
  api.set_connection_timeout(1);
  auto query = [&](const std::string& q) {
    auto r = api.Get(("/api/v1/query?query=" + server_testing::PercentEncode(q)).c_str());
    return r && r->status == 200 ? r->body : std::string();
  };
  std::string up, requests;
  for (int i = 0; i < 600; ++i) {  // up to a minute for the first scrapes
    if (waitpid(prometheus, nullptr, WNOHANG) == prometheus) {
      prometheus = -1;
      break;
    }
    up = query("up{job=\"lumvero\"}");
    requests = query("lumvero_http_requests_total{endpoint=\"Register\",status=\"200\"}");
    if (up.find("\"1\"]") != std::string::npos && requests.find("\"1\"]") != std::string::npos) break;
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_GT(prometheus, 0) << "prometheus exited; see " << (folder / "prometheus.log");
  kill(prometheus, SIGTERM);
  waitpid(prometheus, nullptr, 0);
  EXPECT_NE(up.find("\"1\"]"), std::string::npos) << up;
  EXPECT_NE(requests.find("\"1\"]"), std::string::npos) << requests;
}

int RunProgram(std::vector<std::string> args, std::string* out = nullptr) {
  testing_support::TempFolder temp("lumvero-run");
  const std::string outFile = (temp / "out").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, outFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  args.insert(args.begin(), testing_support::ServiceBinary());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return -1;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  if (out) {
    std::ifstream in(outFile);
    *out = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HttpLayer, AConfigurationFileUnderTheCommandLineAndAVersion) {
  std::string out;
  EXPECT_EQ(RunProgram({"--version"}, &out), 0);
  EXPECT_TRUE(std::regex_match(out, std::regex(R"(lumvero-service \d+\.\d+\.\d+\n)"))) << out;
  EXPECT_EQ(RunProgram({"serve", "--help"}, &out), 0);
  for (const char* line : {"  --web DIR ", "  --cert FILE ", "  --key FILE ", "  --plain-http ", "  --no-access-log "})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;

  const testing_support::TempFolder folder("lumvero-config");
  const std::string config = (folder / "service.conf").string();
  std::ofstream(config) << "# the browser build's host\nallow-origin = https://a.lumvero.test\n"
                           "video-allowance = 1   # the command line's 5 wins\nno-access-log\n";
  ServiceProcess service(Plain({"--config", config}));
  const std::string reply = Exchange(service.port(), RawClient::Post("HasVideoAdvertise", "unique_id=cfg",
                                                                     "Origin: https://a.lumvero.test\r\n", false));
  EXPECT_NE(reply.find("Access-Control-Allow-Origin: https://a.lumvero.test"), std::string::npos) << reply;
  Exchange(service.port(), RawClient::Post("Register", RegisterBody("cfg"), "", false));
  EXPECT_NE(
      Exchange(service.port(), RawClient::Post("HasVideoAdvertise", "unique_id=cfg", "", false)).find("\"remained\":5"),
      std::string::npos);
  EXPECT_EQ(service.Log().find(" access "), std::string::npos);

  std::ofstream(config) << "port = 0\nbogus-option = 1\n";
  EXPECT_EQ(RunProgram({"serve", "--plain-http", "--config", config, "--db", (folder / "x.db").string()}, &out), 2);
  EXPECT_NE(out.find("service.conf:2: unknown option bogus-option"), std::string::npos) << out;
  EXPECT_EQ(RunProgram({"serve", "--plain-http", "--trusted-proxy", "10.0.0.0/33"}, &out), 2);
  EXPECT_NE(out.find("--trusted-proxy"), std::string::npos) << out;
}

}  // namespace

namespace {

std::string HeaderOf(const std::string& reply, const std::string& name) {
  const auto at = reply.find("\r\n" + name + ": ");
  if (at == std::string::npos) return "";
  const auto start = at + name.size() + 4;
  return reply.substr(start, reply.find("\r\n", start) - start);
}

std::string BodyOf(const std::string& reply) { return reply.substr(reply.find("\r\n\r\n") + 4); }

TEST(HttpLayer, TheBrowserSiteIsServedUnderPlayWithItsTypesAndPackedCopies) {
  const testing_support::TempFolder site("lumvero-site");
  std::ofstream(site / "index.html") << "<!doctype html><title>Lumvero</title>";
  std::ofstream(site / "lumvero.wasm", std::ios::binary) << std::string("\0asm\1\0\0\0", 8);
  std::ofstream(site / "lumvero.wasm.gz", std::ios::binary) << "packed-wasm";
  std::ofstream(site / ".secret") << "hidden";
  ServiceProcess service(Plain({"--web", site.path().string()}));
  const std::string moved = Get(service.port(), "/play");
  EXPECT_EQ(moved.substr(9, 3), "301") << moved;
  EXPECT_EQ(HeaderOf(moved, "Location"), "/play/");

  const std::string index = Get(service.port(), "/play/");
  EXPECT_EQ(index.substr(9, 3), "200") << index;
  EXPECT_EQ(HeaderOf(index, "Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(BodyOf(index), "<!doctype html><title>Lumvero</title>");
  EXPECT_EQ(HeaderOf(index, "Cache-Control"), "no-cache");

  const std::string plain = Get(service.port(), "/play/lumvero.wasm");
  EXPECT_EQ(HeaderOf(plain, "Content-Type"), "application/wasm");
  EXPECT_EQ(BodyOf(plain), std::string("\0asm\1\0\0\0", 8));
  EXPECT_EQ(HeaderOf(plain, "Content-Encoding"), "");
  const std::string packed = Get(service.port(), "/play/lumvero.wasm", "Accept-Encoding: br, gzip\r\n");
  EXPECT_EQ(HeaderOf(packed, "Content-Type"), "application/wasm");
  EXPECT_EQ(HeaderOf(packed, "Content-Encoding"), "gzip");
  EXPECT_EQ(BodyOf(packed), "packed-wasm");
  EXPECT_EQ(HeaderOf(Get(service.port(), "/play/lumvero.wasm", "Accept-Encoding: gzip;q=0\r\n"), "Content-Encoding"),
            "");

  const std::string etag = HeaderOf(index, "ETag");
  ASSERT_FALSE(etag.empty());
  const std::string again = Get(service.port(), "/play/index.html", "If-None-Match: " + etag + "\r\n");
  EXPECT_EQ(again.substr(9, 3), "304") << again;
  EXPECT_EQ(BodyOf(again), "");

  for (const char* path : {"/play/.secret", "/play/../service.db", "/play/%2e%2e/service.db", "/play/a%00b",
                           "/play/missing.js", "/play/..%5cservice.db"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Get(service.port(), path).substr(9, 3), "404");
  }
}

}  // namespace
