#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "sdk/engine/threads.h"

namespace engine {

namespace {

struct Worker {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> done;
};

// The running workers; the last of them are joined when the program ends.
class Workers {
 public:
  ~Workers() { JoinAll(); }

  void Start(std::function<void()> work) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([work = std::move(work), done] {
      work();
      done->store(true, std::memory_order_release);
    });
    std::vector<Worker> finished;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      TakeFinished(finished);
      workers_.push_back({std::move(thread), std::move(done)});
    }
    for (Worker& w : finished) w.thread.join();
  }

  void JoinAll() {
    std::vector<Worker> all;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      all.swap(workers_);
    }
    stopping_.store(true);
    for (Worker& w : all) w.thread.join();
    stopping_.store(false);
  }

  bool stopping() const { return stopping_.load(); }

  int count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(workers_.size());
  }

 private:
  void TakeFinished(std::vector<Worker>& out) {
    for (auto it = workers_.begin(); it != workers_.end();) {
      if (it->done->load(std::memory_order_acquire)) {
        out.push_back(std::move(*it));
        it = workers_.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::mutex mutex_;
  std::vector<Worker> workers_;
  std::atomic<bool> stopping_{false};
};

Workers& TheWorkers() {
  static Workers workers;
  return workers;
}

}  // namespace

void RunWorker(std::function<void()> work) {
  if (!ThreadsAvailable()) {
    work();
    return;
  }
  TheWorkers().Start(std::move(work));
}

void JoinWorkers() { TheWorkers().JoinAll(); }

bool WorkersStopping() { return TheWorkers().stopping(); }

int WorkerCount() { return TheWorkers().count(); }

}  // namespace engine
