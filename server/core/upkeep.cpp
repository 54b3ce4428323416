#include "server/core/upkeep.h"

#include "server/core/answer_once.h"
#include "server/core/leaderboards.h"

namespace service {

Upkeep::Upkeep(Database& db, UpkeepOptions options) : db_(db), options_(std::move(options)) {
  thread_ = std::thread([this] { Loop(); });
}

Upkeep::~Upkeep() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void Upkeep::Round() {
  try {
    TidyBoards(db_);
    if (const auto now = std::chrono::steady_clock::now(); now >= nextPrune_) {
      nextPrune_ = now + options_.pruneEvery;
      PruneAnswers(db_, options_.clock.Now() - std::int64_t{options_.answerRetentionDays} * 24 * 60 * 60);
    }
  } catch (const std::exception& e) {
    if (options_.log) options_.log(std::string("upkeep: ") + e.what());
  }
}

void Upkeep::Loop() {
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, options_.period, [this] { return stopping_; })) {
    lock.unlock();
    Round();
    lock.lock();
  }
}

}  // namespace service
