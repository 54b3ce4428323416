#pragma once
// A fixed set of worker threads for database work, off the event loop, fed by a bounded queue:
// when the queue is full a job is refused at once rather than waiting behind the others.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace service {

class WorkPool {
 public:
  // depth and busy, when given, follow the queue's length and the busy workers.
  WorkPool(int threads, std::size_t queueLimit, std::atomic<long>* depth = nullptr, std::atomic<long>* busy = nullptr);
  ~WorkPool();  // finishes the queued jobs, then joins
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // False when the queue is full (or the pool is stopping); the job is then not run.
  bool TrySubmit(std::function<void()> job);

 private:
  void Work();

  std::size_t limit_;
  std::atomic<long>* depth_;
  std::atomic<long>* busy_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace service
