// The real lumvero-service over HTTPS: the flows end to end, the injectable clock, the
// settings on its command line, bundle hosting, and a stop with SIGTERM.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/server/service_client.h"
#include "tests/support/temp_folder.h"

// POSIX leaves this declaration to the program; RunService() passes it on so that the spawned
// service inherits the test's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using server_testing::Answer;
using server_testing::Fields;
using server_testing::ServiceClient;
using testing_support::ServiceProcess;

// 2026-03-10 12:00 in Tehran (UTC+3:30).
constexpr std::int64_t kNoon = 1773131400;
constexpr std::int64_t kDay = 24 * 60 * 60;

class ServiceHttp : public ::testing::Test {
 protected:
  // The default argument lets plain tests use the fixture as it is, while a derived fixture hands
  // in its own options. The clock is set here, before a test body can send its first request.
  explicit ServiceHttp(ServiceProcess::Options o = {}) : service(std::move(o)) { service.SetClock(kNoon); }

  Answer Post(const std::string& endpoint, const Fields& fields) { return client->Post(endpoint, fields); }
  std::string Register(const std::string& id) {
    Answer a = Post("Register", {{"unique_id", id},
                                 {"version_code", "0.1"},
                                 {"device_model", "PC"},
                                 {"device_name", "desk"},
                                 {"os", "Linux"},
                                 {"processor_type", "x86"},
                                 {"store", "Bazaar"}});
    EXPECT_EQ(a.status, 200) << a.text;
    return a.body.value("invitation_code", "");
  }
  Answer Sync(const std::string& id, int money = 100, int level = 1) {
    return Post("Synchronize", {{"unique_id", id},
                                {"version_code", "0.1"},
                                {"money", std::to_string(money)},
                                {"level_reached", std::to_string(level)}});
  }

  // Must stay declared before the client: the client's initializer reads the port and CA file from
  // it, and members are destroyed in reverse order, so the client goes first.
  ServiceProcess service;
  std::unique_ptr<ServiceClient> client = std::make_unique<ServiceClient>(service);
};

// Registering is repeatable: the second call for the same device must give the same code, not a
// new one. The admin listing has to show that code too, in the form id, tab, code.
TEST_F(ServiceHttp, RegisterGivesOneTypableCodePerDevice) {
  const std::string code = Register("device-a");
  ASSERT_EQ(code.size(), 6u);
  EXPECT_EQ(code.find_first_of("0O1I"), std::string::npos) << code;
  EXPECT_EQ(Register("device-a"), code);
  EXPECT_NE(Register("device-b"), code);
  auto devices = service.Admin("devices");
  EXPECT_EQ(devices.exitCode, 0);
  EXPECT_NE(devices.out.find("device-a\t" + code), std::string::npos) << devices.out;
}

// Follows one gift from both sides. The friend gets 100 coins in the reply at once, while the
// inviter learns of its own 100 only at its next sync. InvitationsPaid then settles the payout, so
// the last sync has nothing left to offer.
TEST_F(ServiceHttp, InvitationPayoutReachesTheInviterOnItsNextSync) {
  const std::string code = Register("inviter");
  Register("friend");
  Answer gift = Post("NewInvitation", {{"unique_id", "friend"}, {"invitation_code", code}});
  EXPECT_EQ(gift.body["status"], true);
  EXPECT_EQ(gift.body["coins"], 100);
  Answer sync = Sync("inviter", 150, 4);
  EXPECT_EQ(sync.body["invite_response"]["coins"], 100);
  EXPECT_EQ(sync.body["invite_response"]["person_count"], 1);
  EXPECT_EQ(Post("InvitationsPaid", {{"unique_id", "inviter"}}).status, 200);
  EXPECT_EQ(Sync("inviter", 250, 4).body["invite_response"]["status"], false);
}

TEST_F(ServiceHttp, TheClockFileMovesTheServicesDay) {
  Register("daily");
  EXPECT_EQ(Post("DailyReward", {{"unique_id", "daily"}}).body["status"], true);
  EXPECT_EQ(Post("DailyReward", {{"unique_id", "daily"}}).body["status"], false);
  // Moves the running service exactly 24 hours on, to noon of the next day, without a restart; the
  // reward refused a line earlier is then granted again.
  service.SetClock(kNoon + kDay);
  EXPECT_EQ(Post("DailyReward", {{"unique_id", "daily"}}).body["status"], true);
}

TEST_F(ServiceHttp, AdminActionsAreOfferedAndSettledOnce) {
  Register("player");
  auto prize = service.Admin("prize", "--device", "player", "--coins", "50");
  ASSERT_EQ(prize.exitCode, 0);
  // The command prints the new action's id on its first line. It is kept as text, because
  // MarkAsUsed takes it as a form field, and so the number in the JSON reply is turned into text
  // for the comparison.
  const std::string id = prize.out.substr(0, prize.out.find('\n'));
  EXPECT_EQ(std::to_string(Sync("player").body["check_prize_response"]["action_id"].get<long>()), id);
  EXPECT_EQ(Post("MarkAsUsed", {{"action_id", id}}).body["status"], true);
  // Settling is not repeatable: the second MarkAsUsed for the same id reports false, which is how
  // a client can tell that a prize was already taken.
  EXPECT_EQ(Post("MarkAsUsed", {{"action_id", id}}).body["status"], false);
  // A prize without its coins and an unknown command both count as wrong usage, which gives exit
  // status 2.
  EXPECT_EQ(service.Admin("prize", "--device", "player").exitCode, 2);
  EXPECT_EQ(service.Admin("unknown-command").exitCode, 2);
}

// The same fixture with a service started under other settings. Options are read when the process
// starts, so they have to be passed through the constructor and cannot be changed in a test body.
class ServiceWithSettings : public ServiceHttp {
 protected:
  // Static because it runs while the arguments for the base constructor are being worked out,
  // before any part of the fixture object exists.
  static ServiceProcess::Options Settings() {
    ServiceProcess::Options o;
    o.videoAllowance = 1;
    return o;
  }
  ServiceWithSettings() : ServiceHttp(Settings()) {}
};

// With an allowance of 1, the first query reports one video left, one use is accepted, and the
// next query is refused.
TEST_F(ServiceWithSettings, VideoAllowanceComesFromTheCommandLine) {
  Register("viewer");
  EXPECT_EQ(Post("HasVideoAdvertise", {{"unique_id", "viewer"}}).body["remained"], 1);
  EXPECT_EQ(Post("UseAdvertise", {{"unique_id", "viewer"}}).body["status"], true);
  EXPECT_EQ(Post("HasVideoAdvertise", {{"unique_id", "viewer"}}).body["status"], false);
}

TEST_F(ServiceHttp, BundleFilesAreServedOnlyWhenRegistered) {
  const fs::path source = service.folder() / "music.bin";
  std::ofstream(source, std::ios::binary) << std::string("bundle\0bytes", 12);
  ASSERT_EQ(
      service
          .Admin("add-bundle", "--bundle", "season1", "--variant", "hd", "--clip", "theme", "--file", source.string())
          .exitCode,
      0);
  std::ofstream(fs::path(service.bundlesFolder()) / "stray", std::ios::binary) << "not listed";
  Answer list = Post("GetBundleList", {});
  ASSERT_EQ(list.body["musics"].size(), 1u);
  EXPECT_EQ(list.body["musics"][0]["bundle"], "season1");
  Answer file = client->Get("/apps/Lumvero/AssetBundles/Android/season1.hd");
  EXPECT_EQ(file.status, 200);
  EXPECT_EQ(file.text, std::string("bundle\0bytes", 12));
  // A bundle larger than one piece of the stream arrives whole.
  std::string large(300 * 1024 + 7, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 31 % 251);
  std::ofstream(source, std::ios::binary | std::ios::trunc) << large;
  ASSERT_EQ(service.Admin("add-bundle", "--bundle", "season2", "--clip", "theme", "--file", source.string()).exitCode,
            0);
  Answer big = client->Get("/apps/Lumvero/AssetBundles/Android/season2");
  EXPECT_EQ(big.status, 200);
  EXPECT_TRUE(big.text == large) << big.text.size();
  for (const char* name : {"stray", "season1", "..%2Fservice.db", "%2E%2E", "season1.hd%00", "a%5Cb", ""}) {
    SCOPED_TRACE(name);
    Answer refused = client->Get(std::string("/apps/Lumvero/AssetBundles/Android/") + name);
    EXPECT_EQ(refused.status, 404);
  }
}

// Runs the service binary to its end and returns its exit code, or -1 when it could not be started
// or was ended by a signal. The arguments are taken by value because argv needs writable strings.
int RunService(std::vector<std::string> args) {
  args.insert(args.begin(), testing_support::ServiceBinary());
  std::vector<char*> argv;
  // These pointers go into the strings of args, so args must not change from here on; that is why
  // the program name is inserted first.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  // Blocks until the child ends. It suits only command lines that make the program exit by itself;
  // a service that began to serve would keep the test waiting here.
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each case after the first passes --plain-http, so that the missing TLS setup cannot be the
// reason for the refusal and only the tested argument is wrong: an unknown zone, a port above
// 65535, an unknown flag.
TEST(ServiceCommandLine, RefusesToServeWithoutTlsOrWithAnUnknownZone) {
  const testing_support::TempFolder temp("lumvero-cli");
  const std::string db = (temp / "service.db").string();
  EXPECT_EQ(RunService({"serve", "--db", db, "--port", "0"}), 2);
  EXPECT_EQ(RunService({"serve", "--db", db, "--plain-http", "--port", "0", "--time-zone", "Mars/Olympus"}), 2);
  EXPECT_EQ(RunService({"serve", "--db", db, "--plain-http", "--port", "70000"}), 2);
  EXPECT_EQ(RunService({"serve", "--db", db, "--plain-http", "--bogus"}), 2);
  EXPECT_EQ(RunService({"--help"}), 0);
  EXPECT_FALSE(fs::exists(db));  // nothing was opened
}

// A raw plain-HTTP exchange, so that the test can hold a request half sent.
int Connect(int port) {
  // Returns a connected socket on the loopback interface, which the caller must close, or -1 when
  // the connection is refused.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // Port and address are stored in network byte order, hence the conversions.
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(s);
    return -1;
  }
  return s;
}

// Reads until the peer closes the connection or an error occurs. It relies on the request asking
// for "Connection: close"; on a connection kept open, the loop would go on waiting after the
// reply.
std::string ReadAll(int s) {
  std::string out;
  char buffer[4096];
  // Signed, so that the -1 of a failed read ends the loop instead of becoming a huge length.
  ssize_t n;
  while ((n = read(s, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
  return out;
}

// True once the service counts `count` open connections (this question's own among them).
bool OpenConnections(int port, int count) {
  int s = Connect(port);
  if (s < 0) return false;
  const std::string ask = "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  if (write(s, ask.data(), ask.size()) != static_cast<ssize_t>(ask.size())) return close(s), false;
  const std::string reply = ReadAll(s);
  close(s);
  return reply.find("\nlumvero_http_open_connections " + std::to_string(count) + "\n") != std::string::npos;
}

TEST(ServiceStop, SigtermFinishesTheRequestInFlightThenExitsZeroAndKeepsIt) {
  ServiceProcess::Options o;
  o.extraArgs = {"--plain-http"};
  ServiceProcess service(o);
  int s = Connect(service.port());
  ASSERT_GE(s, 0);
  const std::string head =
      "POST /apps/Lumvero.php/Service/Register HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
      "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 20\r\n\r\nunique_id=";
  ASSERT_EQ(write(s, head.data(), head.size()), static_cast<ssize_t>(head.size()));
  // The service reads the body when the stop comes; the rest of it arrives after.
  for (int i = 0; i < 1000 && !OpenConnections(service.port(), 2); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  service.Terminate();
  for (int i = 0; i < 1000 && service.Log().find("stopping on SIGTERM") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(write(s, "late-dev01", 10), 10);
  const std::string reply = ReadAll(s);
  close(s);
  EXPECT_NE(reply.find("HTTP/1.1 200"), std::string::npos) << reply;
  EXPECT_NE(reply.find("invitation_code"), std::string::npos) << reply;
  const int status = service.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(service.Log().find("stopping on SIGTERM"), std::string::npos);
  service.Restart();
  EXPECT_NE(service.Admin("devices").out.find("late-dev01"), std::string::npos);
}

}  // namespace
