// A store request that finishes later. The caller waits for it from a timed
// routine of the frame loop, polling isDone() once a frame, so a slow store never
// holds a frame up.
#pragma once
#include <memory>
#include <string>

namespace ht::services {

class StoreTask {
 public:
  // A task that finishes `seconds` of unscaled time from now, with `error` (empty
  // for success) and a progress that grows linearly until then.
  static std::shared_ptr<StoreTask> After(double seconds, std::string error = {});
  // A task that only finishes when Finish is called (a real client's callback).
  static std::shared_ptr<StoreTask> Open();

  bool isDone() const;
  bool succeeded() const { return isDone() && error_.empty(); }
  // The error's name; empty on success (and while running).
  const std::string& error() const { return error_; }
  // 0..1; 1 once done.
  float progress() const;

  void Finish(std::string error = {});

 private:
  double start_ = 0;
  double readyAt_ = -1;  // <0: waits for Finish
  bool finished_ = false;
  std::string error_;
};

using StoreTaskPtr = std::shared_ptr<StoreTask>;

}  // namespace ht::services
