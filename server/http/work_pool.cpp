#include "server/http/work_pool.h"

namespace service {

WorkPool::WorkPool(int threads, std::size_t queueLimit, std::atomic<long>* depth, std::atomic<long>* busy)
    : limit_(queueLimit), depth_(depth), busy_(busy) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

WorkPool::~WorkPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

bool WorkPool::TrySubmit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || jobs_.size() >= limit_) return false;
    jobs_.push_back(std::move(job));
    if (depth_) *depth_ = static_cast<long>(jobs_.size());
  }
  wake_.notify_one();
  return true;
}

void WorkPool::Work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      if (depth_) *depth_ = static_cast<long>(jobs_.size());
    }
    if (busy_) ++*busy_;
    job();
    if (busy_) --*busy_;
  }
}

}  // namespace service
