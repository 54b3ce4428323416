// kill -9 at a win: a child process wins level after level on a real preference store and is
// killed at random points; after each kill the store must open whole, its progress must agree
// with itself and with the coins, and it must never be behind a win the child acknowledged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/service/requests.h"
#include "sdk/engine/json.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A running child with its standard output on a pipe.
class Child {
 public:
  explicit Child(const fs::path& dataFolder) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      ::execl(RELIABILITY_WIN_LOOP, RELIABILITY_WIN_LOOP, dataFolder.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    out_ = fds[0];
    ::fcntl(out_, F_SETFL, O_NONBLOCK);
  }
  ~Child() {
    Kill();
    if (out_ >= 0) ::close(out_);
  }

  bool started() const { return pid_ > 0; }

  // Reads what the child has written so far, waiting at most `wait`.
  void Read(std::chrono::milliseconds wait) {
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out_, buffer, sizeof buffer)) > 0;) text_.append(buffer, static_cast<std::size_t>(n));
  }

  // SIGKILL, then every line it wrote before dying; the exit is reaped.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    killedBySignal_ = WIFSIGNALED(status);
    pid_ = -1;
    Read(std::chrono::milliseconds(0));
  }
  bool killedBySignal() const { return killedBySignal_; }

  // The last "won N" line, or 0.
  int LastAcknowledged() const { return LastNumberAfter("won "); }
  int CoinsPerWin() const { return LastNumberAfter("coins per win "); }
  const std::string& text() const { return text_; }

 private:
  int LastNumberAfter(const std::string& prefix) const {
    int last = 0;
    std::size_t at = 0;
    while ((at = text_.find(prefix, at)) != std::string::npos) {
      at += prefix.size();
      const std::size_t end = text_.find('\n', at);
      if (end == std::string::npos) break;  // a line cut by the kill is not an acknowledgement
      last = std::atoi(text_.substr(at, end - at).c_str());
    }
    return last;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::string text_;
  bool killedBySignal_ = false;
};

struct Stored {
  std::string integrity;
  bool hasProgress = false;
  int finished = 0, reached = 0, money = 0;
  std::string requests;
};

// Reads the store the way a fresh process would find it, with a connection of its own.
Stored ReadStore(const fs::path& db) {
  Stored s;
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    s.integrity = std::string("cannot open: ") + sqlite3_errmsg(h);
    sqlite3_close(h);
    return s;
  }
  auto text = [&](const char* sql) {
    std::string out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      out = t ? t : "";
    }
    sqlite3_finalize(st);
    return out;
  };
  s.integrity = text("PRAGMA integrity_check");
  const std::string finished = text("SELECT value FROM prefs WHERE key = 'LevelFinished'");
  const std::string reached = text("SELECT value FROM prefs WHERE key = 'LevelReached'");
  const std::string money = text("SELECT value FROM prefs WHERE key = 'CurrentMoney'");
  s.hasProgress = !finished.empty() || !reached.empty() || !money.empty();
  s.finished = finished.empty() ? 0 : std::atoi(finished.c_str());
  s.reached = reached.empty() ? 1 : std::atoi(reached.c_str());
  s.money = money.empty() ? 100 : std::atoi(money.c_str());
  s.requests = text("SELECT value FROM prefs WHERE key = 'requests'");
  sqlite3_close(h);
  return s;
}

bool HasBrokenCopy(const fs::path& folder) {
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind("prefs.db.broken-", 0) == 0) return true;
  return false;
}

}  // namespace

TEST(KillHarnessTest, ProgressSurvivesKillsAtRandomPointsWholeAndNeverBehind) {
  std::random_device seedSource;
  const unsigned seed = seedSource();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  const testing_support::TempFolder temp("lumvero-kill");
  const fs::path folder = temp.path();
  const fs::path db = folder / "prefs.db";

  int acknowledged = 0;
  int coinsPerWin = 0;
  constexpr int kKills = 20;
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round + 1));
    Child child(folder);
    ASSERT_TRUE(child.started());
    // Most kills land among the wins: three rounds in four wait for this run's first win (however
    // slow the machine) before their random moment; the others may land during the start.
    if (round % 4 != 0) {
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (child.LastAcknowledged() <= acknowledged && std::chrono::steady_clock::now() < limit)
        child.Read(std::chrono::milliseconds(20));
    }
    const auto lifetime = std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 250)(random));
    const auto until = std::chrono::steady_clock::now() + lifetime;
    while (std::chrono::steady_clock::now() < until)
      child.Read(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()));
    child.Kill();
    ASSERT_TRUE(child.killedBySignal()) << "the child ended before its kill:\n" << child.text();
    if (child.CoinsPerWin() > 0) coinsPerWin = child.CoinsPerWin();
    acknowledged = std::max(acknowledged, child.LastAcknowledged());

    if (!fs::exists(db)) {
      ASSERT_EQ(acknowledged, 0);
      continue;
    }
    const Stored s = ReadStore(db);
    ASSERT_EQ(s.integrity, "ok");
    EXPECT_FALSE(HasBrokenCopy(folder)) << "the store was judged damaged";
    EXPECT_GE(s.finished, acknowledged) << "progress behind an acknowledged win";
    if (s.hasProgress) {
      EXPECT_EQ(s.reached, s.finished + 1) << "level reached and level won disagree";
      if (coinsPerWin > 0) {
        EXPECT_EQ(s.money, 100 + coinsPerWin * s.finished) << "coins do not match the wins";
      }
    }
    // Each win's report is kept with it, under "level_" and its level.
    if (s.finished > 0) {
      auto record = engine::ReadRecord<lumvero::Requests>(s.requests);
      ASSERT_TRUE(record) << s.requests;
      std::vector<std::string> keys;
      for (const auto& r : record->requests) keys.push_back(r.key);
      for (int level = 1; level <= s.finished; ++level) {
        EXPECT_NE(std::find(keys.begin(), keys.end(), "level_" + std::to_string(level)), keys.end())
            << "no stored report of level " << level;
      }
      EXPECT_EQ(keys.size(), static_cast<std::size_t>(s.finished)) << "a report without its win";
    }
    acknowledged = std::max(acknowledged, s.finished);  // a later run goes on from what is stored
  }
  EXPECT_GT(acknowledged, 0) << "no kill came after a win: the harness tested nothing";
  RecordProperty("wins", acknowledged);
}
