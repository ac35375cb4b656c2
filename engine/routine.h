// Timed routines: C++20 coroutines that run across frames.
//
//   Routine Blink() {
//     co_await WaitForSeconds(0.1f);          // scaled game time
//     co_await WaitForSecondsRealtime(1.0f);  // unscaled time, runs while paused
//     co_await NextFrame();
//     co_await OtherRoutine();                // runs the other one to its end
//   }
//
// A Routine is move-only and owned by exactly one task of the scheduler, which
// alone resumes it. Starting one (Behaviour::StartCoroutine) runs it at once up
// to its first wait. Stopping it destroys its frame immediately (locals'
// destructors run); a routine that stops itself is destroyed at its next wait.
//
// Frame rounding: a wait of t seconds begun at game time T ends in the first
// frame (after the one it began in) whose time is >= T + t, checked with a
// tolerance of 1e-5 s so that 0.1 s at a 1/60 step is exactly six frames.
#pragma once
#include <coroutine>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/handle.h"

namespace ht {

struct RoutineTask;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineTask* task = nullptr;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

  // Awaiting a routine runs it inside the awaiting task until it finishes.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept;
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const& noexcept { return {handle_}; }

 private:
  Handle handle_;
};

enum class WaitKind : uint8_t { None, NextFrame, Scaled, Unscaled, Child };

// One running routine with its stack of awaited children.
struct RoutineTask {
  Routine root;
  std::vector<Routine::Handle> stack;  // innermost last; not owning
  Id owner;                            // the behaviour that started it
  Id object;                           // its object
  std::string name;
  uint64_t serial = 0;
  WaitKind wait = WaitKind::None;
  double until = 0;
  uint64_t afterFrame = 0;
  bool running = false;
  bool stopped = false;
  bool survivesDeactivation = false;  // delayed calls
};

// A weak handle to a started routine: it can stop the routine, never resume it.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(uint64_t serial) : serial_(serial) {}
  uint64_t serial() const { return serial_; }
  bool IsRunning() const;
  explicit operator bool() const { return serial_ != 0; }

 private:
  uint64_t serial_ = 0;
};

namespace detail {
RoutineTask* CurrentTask(Routine::Handle h);
void SetWait(Routine::Handle h, WaitKind kind, double seconds);
}  // namespace detail

struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::Scaled, seconds); }
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::Unscaled, seconds); }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::NextFrame, 0); }
  void await_resume() const noexcept {}
};

template <class P>
std::coroutine_handle<> Routine::Awaiter::await_suspend(std::coroutine_handle<P> parent) noexcept {
  auto ph = Routine::Handle::from_address(parent.address());
  RoutineTask* task = ph.promise().task;
  child.promise().task = task;
  if (task) {
    task->wait = WaitKind::Child;
    task->stack.push_back(child);
  }
  return child;
}

}  // namespace ht
