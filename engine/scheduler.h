// Runs every timed routine and delayed call, once per frame after Update, in the
// order they were started.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/routine.h"

namespace ht {

class Component;

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();

  RoutineHandle Start(Routine routine, Component* owner, std::string name,
                      bool survivesDeactivation);
  void Run();  // resume every task whose wait is over
  void Stop(uint64_t serial);
  void StopNamed(Id owner, std::string_view name);
  // Stops the tasks of one behaviour; delayed calls only when `includeDelayed`.
  void StopOwner(Id owner, bool includeDelayed);
  // Stops delayed calls of one behaviour: those named `name`, or all when empty.
  void StopDelayed(Id owner, std::string_view name);
  bool IsRunning(uint64_t serial) const;
  bool HasNamed(Id owner, std::string_view name) const;
  void StopAll();
  size_t Count() const;  // live tasks
  // Real seconds from the current clock until the earliest wait on time ends
  // (scaled waits measured at `timeScale`; they never end while it is 0), or
  // infinity when nothing waits on time. Tasks that resume every frame are not
  // counted: they run whenever a frame does.
  double SecondsToNextTimedWake(float timeScale) const;

  // Clock the waits measure against; set by the engine at the start of a frame.
  double time = 0, unscaledTime = 0;
  uint64_t frame = 0;
  static Scheduler* Current();

 private:
  void Step(RoutineTask& t);
  void Kill(RoutineTask& t);
  void Compact();
  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  uint64_t nextSerial_ = 1;
  bool dirty_ = false;
};

}  // namespace ht
