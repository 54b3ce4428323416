#pragma once
// Event<Args...>: ordered listeners with ids; Invoke runs the listeners present when it began.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

using ListenerId = std::uint64_t;

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  ListenerId AddListener(Listener fn) {
    auto entry = std::make_shared<Entry>(Entry{++lastId_, std::move(fn), true});
    entries_.push_back(entry);
    return entry->id;
  }

  // Removing during Invoke is safe: a removed listener that has not run yet is skipped.
  void RemoveListener(ListenerId id) {
    for (auto& e : entries_)
      if (e->id == id) e->live = false;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [id](const auto& e) { return e->id == id; }),
                   entries_.end());
  }

  void RemoveAllListeners() {
    for (auto& e : entries_) e->live = false;
    entries_.clear();
  }

  void Invoke(Args... args) {
    auto snapshot = entries_;
    for (auto& e : snapshot)
      if (e->live) e->fn(args...);
  }

  std::size_t listenerCount() const { return entries_.size(); }

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
    bool live;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  ListenerId lastId_ = 0;
};

// Releases its listener when it goes out of scope.
template <class... Args>
class ScopedListener {
 public:
  ScopedListener() = default;
  ScopedListener(Event<Args...>& ev, typename Event<Args...>::Listener fn) : ev_(&ev), id_(ev.AddListener(std::move(fn))) {}
  ScopedListener(ScopedListener&& o) noexcept : ev_(o.ev_), id_(o.id_) { o.ev_ = nullptr; }
  ScopedListener& operator=(ScopedListener&& o) noexcept {
    Release();
    ev_ = o.ev_;
    id_ = o.id_;
    o.ev_ = nullptr;
    return *this;
  }
  ~ScopedListener() { Release(); }
  void Release() {
    if (ev_) ev_->RemoveListener(id_);
    ev_ = nullptr;
  }

 private:
  Event<Args...>* ev_ = nullptr;
  ListenerId id_ = 0;
};

}  // namespace engine
