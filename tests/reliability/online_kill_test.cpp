// kill -9 inside each online flow: the real scenes (headless, in a child process) against the
// real service on 127.0.0.1. Each round sets the flow up on the service, runs it with a kill at a
// random frame inside it, starts the game normally, and compares the game's progress with the
// service's database: nothing the service granted is lost, nothing is credited twice.
// LUMVERO_RELIABILITY_KILLS sets the kills per flow (20 when unset).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/server/service_client.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_folder.h"

#ifdef RELIABILITY_FLOW_CHILD
namespace {

namespace fs = std::filesystem;
using testing_support::ServiceProcess;

constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr std::int64_t kStartClock = 1773131400;  // a noon in Tehran
constexpr auto kChildLimit = std::chrono::seconds(120);

struct ChildRun {
  bool killed = false;
  bool ok = false;  // exited 0
  std::string out;
  int frames = -1;                           // "flow frames"
  int finished = 0, reached = 0, money = 0;  // "state"
  std::string device;
  int status = 0;  // as waitpid gives it
};

int NumberAfter(const std::string& text, const std::string& prefix, int fallback) {
  const std::size_t at = text.rfind(prefix);
  return at == std::string::npos ? fallback : std::atoi(text.c_str() + at + prefix.size());
}

ChildRun RunChild(const std::string& flow, const fs::path& data, const ServiceProcess& service, int killFrame) {
  ChildRun run;
  int fds[2];
  if (::pipe(fds) != 0) return run;
  const std::string kill = std::to_string(killFrame);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[0]);
    ::close(fds[1]);
    const std::string host = service.host(), ca = service.caFile();
    ::execl(RELIABILITY_FLOW_CHILD, RELIABILITY_FLOW_CHILD, flow.c_str(), data.c_str(), host.c_str(), ca.c_str(),
            kill.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  const auto limit = std::chrono::steady_clock::now() + kChildLimit;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now());
    pollfd p{fds[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      ::kill(pid, SIGKILL);  // hung: the round fails below
      break;
    }
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    run.out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.status = status;
  run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && killFrame >= 0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.frames = NumberAfter(run.out, "flow frames ", -1);
  if (const std::size_t at = run.out.find("device "); at != std::string::npos)
    run.device = run.out.substr(at + 7, run.out.find('\n', at) - at - 7);
  if (const std::size_t at = run.out.rfind("state "); at != std::string::npos)
    std::sscanf(run.out.c_str() + at, "state %d %d %d", &run.finished, &run.reached, &run.money);
  return run;
}

// One number from the service's database, read as a fresh reader would.
std::int64_t Query(const ServiceProcess& service, const std::string& sql, const std::string& param) {
  sqlite3* db = nullptr;
  std::int64_t value = -1;
  if (sqlite3_open_v2(service.dbPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, param.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return value;
}

std::string QueryText(const ServiceProcess& service, const std::string& sql, const std::string& param) {
  sqlite3* db = nullptr;
  std::string value;
  if (sqlite3_open_v2(service.dbPath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, param.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW)
        if (const auto* t = sqlite3_column_text(st, 0)) value = reinterpret_cast<const char*>(t);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return value;
}

int KillsPerFlow() {
  const char* env = std::getenv("LUMVERO_RELIABILITY_KILLS");
  const int n = env ? std::atoi(env) : 20;
  return n > 0 ? n : 20;
}

// What one round of a flow did, in the flow's own unit (coins, levels, actions, videos).
struct Outcome {
  std::int64_t granted = 0;  // what the service settled this round
  std::int64_t lost = 0;     // granted, and not credited by the game
  std::int64_t doubled = 0;  // credited more often than granted
};

// The game must have credited exactly what the service granted.
Outcome Balance(std::int64_t granted, std::int64_t credited) {
  return {granted, std::max<std::int64_t>(0, granted - credited), std::max<std::int64_t>(0, credited - granted)};
}

struct Flow {
  const char* name;
  const char* child;  // the child's flow
  // Sets the round up on the service; returns a token for check (an action id, a level, ...).
  std::function<std::int64_t(class OnlineKillTest&, int round)> setUp;
  // After the normal start: what the service granted and the game credited this round.
  std::function<Outcome(OnlineKillTest&, std::int64_t token, const ChildRun& before, const ChildRun& after)> check;
  friend void PrintTo(const Flow& f, std::ostream* os) { *os << f.name; }
};

class OnlineKillTest : public ::testing::TestWithParam<Flow> {
 public:
  ServiceProcess service;
  testing_support::TempFolder temp{"lumvero-online-kill"};
  std::string device;

  std::int64_t Count(const std::string& sql) { return Query(service, sql, device); }
  std::int64_t Action(const std::vector<std::string>& args) {
    auto r = service.Admin(args);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return std::atoll(r.out.c_str());
  }
  int ActionColumn(std::int64_t id, const std::string& column) {
    return static_cast<int>(
        Query(service, "SELECT " + column + " FROM actions WHERE action_id = CAST(?1 AS INTEGER)", std::to_string(id)));
  }
  std::string InvitationCode() {
    return QueryText(service, "SELECT invitation_code FROM devices WHERE unique_id = ?1", device);
  }
  std::string ActionState(std::int64_t id) {
    return QueryText(service, "SELECT state FROM actions WHERE action_id = CAST(?1 AS INTEGER)", std::to_string(id));
  }
  // An action the game never claimed is withdrawn, so that the next round's is the one on offer.
  void CancelIfPending(std::int64_t id) {
    if (ActionState(id) == "pending")
      server_testing::ServiceClient(service).Post("MarkAsCancel", {{"action_id", std::to_string(id)}});
  }
};

TEST_P(OnlineKillTest, EveryCreditSettlesOnceWhateverTheKillMoment) {
  const Flow& flow = GetParam();
  std::random_device seedSource;
  const unsigned seed = seedSource();
  SCOPED_TRACE(std::string(flow.name) + ", seed " + std::to_string(seed));
  std::mt19937 random(seed);
  service.SetClock(kStartClock);
  const fs::path data = temp.path();

  // The first start registers the device; the second finds it registered.
  ChildRun start = RunChild("start", data, service, -1);
  ASSERT_TRUE(start.ok) << start.out;
  device = start.device;
  ASSERT_FALSE(device.empty());
  start = RunChild("start", data, service, -1);
  ASSERT_TRUE(start.ok) << start.out;
  ASSERT_EQ(Count("SELECT COUNT(*) FROM devices WHERE unique_id = ?1"), 1);

  const int kills = KillsPerFlow();
  int killed = 0, rounds = 0, frames = -1;
  std::int64_t lost = 0, doubled = 0, granted = 0;
  ChildRun before = start;
  while (killed < kills && rounds < 3 * kills + 1) {
    SCOPED_TRACE("round " + std::to_string(rounds));
    const std::int64_t token = flow.setUp(*this, rounds);
    // The first round runs whole and measures the flow; the others are killed inside it.
    const int killFrame = frames < 0 ? -1 : std::uniform_int_distribution<int>(0, frames)(random);
    const ChildRun run = RunChild(flow.child, data, service, killFrame);
    ASSERT_TRUE(run.ok || run.killed) << "the flow failed (status " << run.status << "):\n" << run.out;
    if (frames < 0) {
      ASSERT_GT(run.frames, 0) << run.out;
      frames = run.frames;
    }
    killed += run.killed;
    ++rounds;
    const ChildRun after = RunChild("start", data, service, -1);
    ASSERT_TRUE(after.ok) << "the normal start failed:\n" << after.out;
    const Outcome o = flow.check(*this, token, before, after);
    EXPECT_EQ(o.lost, 0) << "kill frame " << killFrame << " of " << frames;
    EXPECT_EQ(o.doubled, 0) << "kill frame " << killFrame << " of " << frames;
    lost += o.lost;
    doubled += o.doubled;
    granted += o.granted;
    before = after;
  }
  EXPECT_EQ(killed, kills) << "too few kills landed inside the flow";
  EXPECT_GT(granted, 0) << "the service granted nothing in any round: the harness tested nothing";
  std::printf("[ figures  ] %s: %d kills, %d rounds, lost %lld, credited twice %lld, granted %lld\n", flow.name, killed,
              rounds, static_cast<long long>(lost), static_cast<long long>(doubled), static_cast<long long>(granted));
  RecordProperty("kills", killed);
  RecordProperty("lost", static_cast<int>(lost));
  RecordProperty("double", static_cast<int>(doubled));
}

const Flow kFlows[] = {
    {"WinOnline", "win", [](OnlineKillTest&, int) { return std::int64_t{0}; },
     [](OnlineKillTest& t, std::int64_t, const ChildRun& before, const ChildRun& after) {
       // Each level the game won is reported once; none it did not win.
       const int level = before.finished + 1;
       const std::int64_t reports =
           t.Count("SELECT COUNT(*) FROM level_reports WHERE unique_id = ?1 AND level = " + std::to_string(level));
       EXPECT_LE(after.finished, level);
       return Balance(after.finished >= level ? 1 : 0, reports);
     }},
    {"DailyReward", "daily",
     [](OnlineKillTest& t, int round) {
       t.service.SetClock(kStartClock + (round + 1) * kDay);
       return t.Count("SELECT COALESCE(SUM(coins), 0) FROM daily_rewards WHERE unique_id = ?1");
     },
     [](OnlineKillTest& t, std::int64_t paidBefore, const ChildRun& before, const ChildRun& after) {
       const std::int64_t paid = t.Count("SELECT COALESCE(SUM(coins), 0) FROM daily_rewards WHERE unique_id = ?1");
       return Balance(paid - paidBefore, after.money - before.money);
     }},
    {"PrizeFromTheService", "prize",
     [](OnlineKillTest& t, int) {
       return t.Action({"prize", "--device", t.device, "--coins", "50"});
     },
     [](OnlineKillTest& t, std::int64_t action, const ChildRun& before, const ChildRun& after) {
       const bool used = t.ActionState(action) == "used";
       t.CancelIfPending(action);
       return Balance(used ? 50 : 0, after.money - before.money);
     }},
    {"AcceptingAProgressOffer", "offer",
     [](OnlineKillTest& t, int round) {
       return t.Action({"offer", "--device", t.device, "--level", std::to_string(12 + round), "--money",
                        std::to_string(400 + round)});
     },
     [](OnlineKillTest& t, std::int64_t action, const ChildRun& before, const ChildRun& after) {
       const bool used = t.ActionState(action) == "used";
       const int level = t.ActionColumn(action, "level_reached"), money = t.ActionColumn(action, "money");
       t.CancelIfPending(action);
       const bool moved = after.reached == level && after.finished == level - 1 && after.money == money;
       const bool kept = after.reached == before.reached && after.money == before.money;
       EXPECT_TRUE(moved || kept) << "progress neither the service's nor the game's own";
       return Balance(used ? 1 : 0, moved && !kept ? 1 : 0);
     }},
    {"PayoutForFriends", "start",
     [](OnlineKillTest& t, int round) {
       // A friend joins with the player's code; the next synchronisation pays the player.
       server_testing::ServiceClient client(t.service);
       const std::string friendId = "friend-" + std::to_string(round);
       client.Post("Register", {{"unique_id", friendId}});
       auto joined = client.Post("NewInvitation", {{"unique_id", friendId}, {"invitation_code", t.InvitationCode()}});
       EXPECT_EQ(joined.body.value("status", false), true) << joined.text;
       return t.Count("SELECT COALESCE(SUM(coins), 0) FROM invitations WHERE inviter = ?1 AND paid = 1");
     },
     [](OnlineKillTest& t, std::int64_t paidBefore, const ChildRun& before, const ChildRun& after) {
       const std::int64_t paid =
           t.Count("SELECT COALESCE(SUM(coins), 0) FROM invitations WHERE inviter = ?1 AND paid = 1");
       return Balance(paid - paidBefore, after.money - before.money);
     }},
    {"RewardedVideo", "video",
     [](OnlineKillTest& t, int round) {
       t.service.SetClock(kStartClock + (round + 1) * kDay);  // a fresh allowance every round
       return t.Count("SELECT COALESCE(SUM(used), 0) FROM video_use WHERE unique_id = ?1");
     },
     [](OnlineKillTest& t, std::int64_t usedBefore, const ChildRun& before, const ChildRun& after) {
       // The video is shown after the level's prize of 10: it pays (5 - 1) x 10 once, and the
       // service counts it once. A video cut off before its reward is counted and not paid.
       const std::int64_t gained = after.money - before.money - 10;
       EXPECT_EQ(gained % 40, 0) << "coins of neither the prize nor a video";
       const std::int64_t videos = gained / 40;
       const std::int64_t counted =
           t.Count("SELECT COALESCE(SUM(used), 0) FROM video_use WHERE unique_id = ?1") - usedBefore;
       Outcome o;
       o.granted = videos;
       o.lost = videos > counted ? videos - counted : 0;  // a paid video the service never heard of
       o.doubled = std::max<std::int64_t>(0, videos - 1) + std::max<std::int64_t>(0, counted - 1);
       return o;
     }},
};

INSTANTIATE_TEST_SUITE_P(Flows, OnlineKillTest, ::testing::ValuesIn(kFlows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
#endif
