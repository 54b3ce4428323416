#pragma once
// The service's housekeeping, on a thread of its own while the service runs: every few seconds
// it tidies the boards' tables (see TidyBoards). Each round is safe beside the same rounds of
// other service processes on the same database.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "server/storage/database.h"

namespace service {

struct UpkeepOptions {
  std::chrono::milliseconds period{2000};       // between rounds
  std::function<void(const std::string&)> log;  // told what failed (may be empty)
};

class Upkeep {
 public:
  // Starts the thread; its first round is one period away.
  Upkeep(Database& db, UpkeepOptions options);
  // Stops the thread, waiting for a round under way.
  ~Upkeep();
  Upkeep(const Upkeep&) = delete;
  Upkeep& operator=(const Upkeep&) = delete;

  // One round, on the caller's thread; a failure is logged and left for the next round.
  void Round();

 private:
  void Loop();

  Database& db_;
  UpkeepOptions options_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace service
