#pragma once
// C++20 routines started on a component: they wait on game seconds, the next frame, the end of
// the frame, a condition, or another routine, and end with their component.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

class Component;
class Routines;

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Condition, Routine };

struct RoutineWait {
  WaitKind kind = WaitKind::None;
  double until = 0;             // Seconds: game time to resume at
  std::int64_t frame = 0;       // NextFrame: resume in a frame after this one
  std::function<bool()> ready;  // Condition / Routine
};

// The return type of a routine body: `Routine Blink() { co_await WaitForSeconds(1); ... }`.
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;
    Component* owner = nullptr;
    Routines* runner = nullptr;  // the routines this one runs in; a routine it awaits joins them
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

  // Awaiting a routine runs it on the same component and resumes when it has finished.
  struct Awaiter;
  Awaiter operator co_await() &&;

 private:
  Handle h_;
};

// The handle StartCoroutine returns; it can stop the routine or tell whether it has finished.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::uint64_t id) : id_(id) {}
  std::uint64_t id() const { return id_; }
  bool running() const;
  explicit operator bool() const { return id_ != 0; }

 private:
  std::uint64_t id_ = 0;
};

namespace detail {
template <class P>
void SetWait(std::coroutine_handle<P> h, RoutineWait w) {
  h.promise().wait = std::move(w);
}
}  // namespace detail

struct WaitForSeconds {
  explicit WaitForSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes in the next frame (as `yield return null`).
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Checked once per frame, from the frame after it was awaited.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitWhile {
  explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// A routine that waits this many game seconds, then runs action once; start it on a component
// (its end ends the wait).
Routine After(double seconds, std::function<void()> action);

struct Routine::Awaiter {
  Routine child;
  Coroutine started;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

}  // namespace engine
