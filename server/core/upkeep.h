#pragma once
// The service's housekeeping, on a thread of its own while the service runs: every few seconds
// it tidies the boards' tables (see TidyBoards), and every few minutes it forgets the answers
// kept for repeated requests once they are older than their retention (see PruneAnswers). Each
// round is safe beside the same rounds of other service processes on the same database.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "server/core/clock.h"
#include "server/storage/database.h"

namespace service {

struct UpkeepOptions {
  std::chrono::milliseconds period{2000};        // between rounds
  std::chrono::milliseconds pruneEvery{600000};  // between prunings of the kept answers
  int answerRetentionDays = 30;                  // kept answers are forgotten after this
  Clock clock;                                   // whose time the retention counts in
  std::function<void(const std::string&)> log;   // told what failed (may be empty)
};

class Upkeep {
 public:
  // Starts the thread; its first round is one period away.
  Upkeep(Database& db, UpkeepOptions options);
  // Stops the thread, waiting for a round under way.
  ~Upkeep();
  Upkeep(const Upkeep&) = delete;
  Upkeep& operator=(const Upkeep&) = delete;

 private:
  void Loop();
  // One round; a failure is logged and left for the next round.
  void Round();

  Database& db_;
  UpkeepOptions options_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::chrono::steady_clock::time_point nextPrune_{};  // the first round prunes
  std::thread thread_;
};

}  // namespace service
