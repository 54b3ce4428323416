/*
 * Lends connections out by passing ownership: Take gives one to the caller, who hands it back
 * through Give. The mutex guards the idle list, so callers on several threads can share a pool.
 */
#pragma once
// Keeps idle connections for reuse; makes a new one when none is idle.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "server/storage/database.h"

namespace service {

class ConnectionPool {
 public:
  using Factory = std::function<std::unique_ptr<Connection>()>;
  explicit ConnectionPool(Factory make, std::size_t maxIdle = 128) : make_(std::move(make)), maxIdle_(maxIdle) {}

  std::unique_ptr<Connection> Take() {
    {
      std::lock_guard lock(mutex_);
      if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return c;
      }
    }
    // Called after the lock is released, so a slow connect does not hold up other callers.
    return make_();
  }

  void Give(std::unique_ptr<Connection> c) {
    // A broken connection is destroyed here, so Take will not lend it out again.
    if (!c || c->Broken()) return;
    std::lock_guard lock(mutex_);
    // The limit is on idle connections, not on those lent out; one returned to a full list is
    // closed.
    if (idle_.size() < maxIdle_) idle_.push_back(std::move(c));
  }

 private:
  Factory make_;
  std::size_t maxIdle_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace service
