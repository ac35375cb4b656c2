/*
 * Drives coroutines that wait on frames or on one of two clocks. Start wraps a routine in a task
 * and runs it at once to its first suspension, and Run resumes the tasks whose wait is over.
 * SetWait records each wait from the current scheduler's clocks, so time, unscaledTime and frame
 * must be set before Run. Kill frees a task's coroutine frames but leaves its entry in tasks_ for
 * Compact to remove, so killing inside a loop over that list does not shift it.
 */
#include "engine/scheduler.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/time.h"

namespace ht {
namespace {
Scheduler* g_current = nullptr;
// Waits are compared with a small tolerance so that steps that should add up
// exactly (six 1/60 s frames to 0.1 s) are not lost to rounding.
constexpr double kWaitTolerance = kClockTolerance;
}  // namespace

Scheduler::Scheduler() {
  g_current = this;
}
Scheduler::~Scheduler() {
  // Comes before g_current is cleared, so destructors of routine locals can still reach this
  // scheduler if it is the current one.
  StopAll();
  if (g_current == this) g_current = nullptr;
}
Scheduler* Scheduler::Current() {
  return g_current;
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine \"") + (task ? task->name : "") + "\" failed: " + e.what());
  } catch (...) {
    Log::Error(std::string("routine \"") + (task ? task->name : "") + "\" failed");
  }
  // Makes the final awaiter resume no parent and Step kill the whole task, so a failure in a child
  // ends its callers too.
  if (task) task->stopped = true;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  RoutineTask* task = h.promise().task;
  if (task && !task->stack.empty() && task->stack.back() == h) {
    // A finished child hands control straight to its parent within the same Step; a finished root
    // leaves the stack empty, which is how Step knows to kill the task.
    task->stack.pop_back();
    if (!task->stack.empty() && !task->stopped) return task->stack.back();
  }
  return std::noop_coroutine();
}

namespace detail {
RoutineTask* CurrentTask(Routine::Handle h) {
  return h.promise().task;
}
void SetWait(Routine::Handle h, WaitKind kind, double seconds) {
  RoutineTask* t = h.promise().task;
  Scheduler* s = Scheduler::Current();
  if (!t || !s) return;
  t->wait = kind;
  // A wait on a frame or a clock cannot end in the frame that set it: one of 0 seconds set in
  // frame 10 resumes in frame 11 at the earliest.
  t->afterFrame = s->frame;
  t->until = (kind == WaitKind::Unscaled ? s->unscaledTime : s->time) + seconds;
}
}  // namespace detail

bool RoutineHandle::IsRunning() const {
  Scheduler* s = Scheduler::Current();
  return s && s->IsRunning(serial_);
}

RoutineHandle Scheduler::Start(Routine routine, Component* owner, std::string name,
                               bool survivesDeactivation) {
  if (!routine.valid()) return {};
  auto task = std::make_unique<RoutineTask>();
  RoutineTask& t = *task;
  t.stack.reserve(4);
  t.root = std::move(routine);
  t.root.handle().promise().task = &t;
  t.stack.push_back(t.root.handle());
  t.owner = owner ? owner->id() : Id{};
  t.object = owner && owner->gameObject() ? owner->gameObject()->id() : Id{};
  t.name = std::move(name);
  t.serial = nextSerial_++;
  t.survivesDeactivation = survivesDeactivation;
  uint64_t serial = t.serial;
  if (owner) ++owner->liveRoutines_;
  tasks_.push_back(std::move(task));
  Step(t);
  return RoutineHandle(serial);
}

void Scheduler::Step(RoutineTask& t) {
  t.wait = WaitKind::None;
  t.running = true;
  t.stack.back().resume();
  t.running = false;
  if (t.stopped || t.stack.empty()) Kill(t);
}

void Scheduler::Kill(RoutineTask& t) {
  // A routine that stops itself is still executing here, so its frame cannot be destroyed yet;
  // Step calls Kill again once control is back.
  if (t.running) {
    t.stopped = true;  // destroyed when it next suspends
    return;
  }
  if (!t.root.valid()) return;
  t.stopped = true;
  t.stack.clear();
  t.root.Reset();  // runs the destructors of the locals of every frame in the stack
  // The owner may be gone by now, so it is looked up by id and not through a kept pointer.
  if (auto* c = static_cast<Component*>(Object::Resolve(t.owner))) --c->liveRoutines_;
  dirty_ = true;
}

void Scheduler::Run() {
  // Tasks started during the loop land beyond n; Start has already given them their first step.
  size_t n = tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineTask& t = *tasks_[i];
    if (t.stopped || !t.root.valid()) continue;
    bool due = false;
    switch (t.wait) {
      case WaitKind::NextFrame:
        due = frame > t.afterFrame;
        break;
      case WaitKind::Scaled:
        due = frame > t.afterFrame && time + kWaitTolerance >= t.until;
        break;
      case WaitKind::Unscaled:
        due = frame > t.afterFrame && unscaledTime + kWaitTolerance >= t.until;
        break;
      case WaitKind::None:
      case WaitKind::Child:
        due = true;
        break;
    }
    if (due) Step(t);
  }
  Compact();
}

void Scheduler::Compact() {
  if (!dirty_) return;
  std::erase_if(tasks_, [](const std::unique_ptr<RoutineTask>& t) {
    return !t->root.valid() && !t->running;
  });
  dirty_ = false;
}

void Scheduler::Stop(uint64_t serial) {
  for (auto& t : tasks_)
    if (t->serial == serial) return Kill(*t);
}

void Scheduler::StopNamed(Id owner, std::string_view name) {
  for (auto& t : tasks_)
    if (t->owner == owner && t->name == name && !t->survivesDeactivation) Kill(*t);
}

void Scheduler::StopOwner(Id owner, bool includeDelayed) {
  for (auto& t : tasks_)
    if (t->owner == owner && (includeDelayed || !t->survivesDeactivation)) Kill(*t);
}

void Scheduler::StopDelayed(Id owner, std::string_view name) {
  for (auto& t : tasks_)
    if (t->owner == owner && t->survivesDeactivation && (name.empty() || t->name == name)) Kill(*t);
}

bool Scheduler::IsRunning(uint64_t serial) const {
  for (auto& t : tasks_)
    if (t->serial == serial) return t->root.valid() && !t->stopped;
  return false;
}

bool Scheduler::HasNamed(Id owner, std::string_view name) const {
  for (auto& t : tasks_)
    if (t->owner == owner && t->name == name && t->root.valid() && !t->stopped) return true;
  return false;
}

size_t Scheduler::Count() const {
  size_t n = 0;
  for (auto& t : tasks_) n += t->root.valid() && !t->stopped;
  return n;
}

// Subtracts the tolerance Run grants, so the answer is when the task becomes due. A scaled wait
// with 3 s left at timeScale 0.5 gives about 6 real seconds; an overdue one gives 0.
double Scheduler::SecondsToNextTimedWake(float timeScale) const {
  double soonest = std::numeric_limits<double>::infinity();
  for (auto& t : tasks_) {
    if (t->stopped || !t->root.valid()) continue;
    if (t->wait == WaitKind::Unscaled)
      soonest = std::min(soonest, t->until - kWaitTolerance - unscaledTime);
    else if (t->wait == WaitKind::Scaled && timeScale > 0)
      soonest = std::min(soonest, (t->until - kWaitTolerance - time) / timeScale);
  }
  return std::max(soonest, 0.0);
}

void Scheduler::StopAll() {
  for (auto& t : tasks_) Kill(*t);
  Compact();
}

}  // namespace ht
