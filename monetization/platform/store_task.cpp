/*
 * Judges a store request by the unscaled clock or by an explicit Finish. Nothing here runs on its
 * own: the answer changes only when the caller polls.
 */
#include "monetization/platform/store_task.h"

#include <algorithm>

#include "engine/time.h"

namespace ht::services {

std::shared_ptr<StoreTask> StoreTask::After(double seconds, std::string error) {
  auto t = std::make_shared<StoreTask>();
  t->start_ = Time::unscaledTime();
  t->readyAt_ = t->start_ + std::max(0.0, seconds);
  t->error_ = std::move(error);
  return t;
}

std::shared_ptr<StoreTask> StoreTask::Open() {
  auto t = std::make_shared<StoreTask>();
  t->start_ = Time::unscaledTime();
  return t;
}

bool StoreTask::isDone() const {
  return finished_ || (readyAt_ >= 0 && Time::unscaledTime() + kClockTolerance >= readyAt_);
}

float StoreTask::progress() const {
  if (isDone()) return 1;
  // An open task keeps readyAt_ at -1, so it reports 0 until Finish, and the division below never
  // meets an empty span.
  if (readyAt_ <= start_) return 0;
  return float(std::clamp((Time::unscaledTime() - start_) / (readyAt_ - start_), 0.0, 1.0));
}

void StoreTask::Finish(std::string error) {
  finished_ = true;
  error_ = std::move(error);
}

}  // namespace ht::services
