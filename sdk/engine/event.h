#pragma once
// Event<Args...>: ordered listeners with ids; Invoke runs the listeners present when it began.
// A listener may belong to an owner object: it is dropped once the owner has been destroyed.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <type_traits>
#include <utility>

#include "sdk/engine/core/object.h"

namespace engine {

using ListenerId = std::uint64_t;

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() {
    if (destroyed_) *destroyed_ = true;  // an Invoke under way stops touching this event
  }

  ListenerId AddListener(Listener fn) { return Add(std::move(fn), Handle{}); }

  // owner.method(args...) while owner lives; the listener goes once owner has been destroyed.
  template <class O, class T, class... M>
  ListenerId AddListener(O& owner, void (T::*method)(M...)) {
    static_assert(std::is_base_of_v<Object, O>, "an owner is an engine object");
    static_assert(std::is_base_of_v<T, O>, "the method is one of the owner's");
    T* target = &owner;
    return Add([target, method](Args... args) { (target->*method)(args...); }, owner.handle());
  }

  // Removing during Invoke is safe: a removed listener that has not run yet is skipped.
  void RemoveListener(ListenerId id) {
    for (auto& e : entries_)
      if (e.id == id) e.live = false;
    Compact();
  }

  void RemoveAllListeners() {
    for (auto& e : entries_) e.live = false;
    Compact();
  }

  void Invoke(Args... args) {
    Call call(*this);
    // Listeners added during the call stand after `count`; entries stay in place until the
    // outermost Invoke ends (a deque keeps them where they are as others are added).
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
      Entry& e = entries_[i];
      if (!e.live) continue;
      if (e.owned && !Object::Alive(e.owner)) {
        e.live = false;
        continue;
      }
      e.fn(args...);
      if (call.destroyed) return;
    }
  }

  // Listeners not yet removed (those of destroyed owners count until an Invoke drops them).
  std::size_t listenerCount() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.live; }));
  }

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
    Handle owner;
    bool owned;
    bool live;
  };

  // One Invoke under way, also when a listener throws: the outermost compacts at its end.
  struct Call {
    explicit Call(Event& e) : event(e), outer(e.destroyed_) {
      event.destroyed_ = &destroyed;
      ++event.depth_;
    }
    ~Call() {
      if (destroyed) {
        if (outer) *outer = true;
        return;
      }
      --event.depth_;
      event.destroyed_ = outer;
      event.Compact();
    }
    Event& event;
    bool* outer;
    bool destroyed = false;
  };

  ListenerId Add(Listener fn, Handle owner) {
    entries_.push_back(Entry{++lastId_, std::move(fn), owner, owner.index != 0, true});
    return lastId_;
  }
  void Compact() {
    if (depth_ > 0) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.live; }),
                   entries_.end());
  }

  std::deque<Entry> entries_;
  ListenerId lastId_ = 0;
  int depth_ = 0;
  bool* destroyed_ = nullptr;  // set while an Invoke runs: tells it the event has gone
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
