/*
 * Steps a compensated frame clock and passes time scale calls on to the engine.
 */
#include "engine/time.h"

#include <cmath>

#include "engine/engine.h"

namespace ht {
void FrameClock::Advance(double dt) {
  const double t = sum_ + dt;
  // The smaller operand is the one that loses bits, so they are recovered from it.
  carry_ += std::abs(sum_) >= std::abs(dt) ? (sum_ - t) + dt : (dt - t) + sum_;
  sum_ = t;
  now_ = sum_ + carry_;
}
float Time::timeScale() {
  return Engine::Get().timeScale();
}
void Time::SetTimeScale(float scale) {
  Engine::Get().SetTimeScale(scale);
}
}  // namespace ht
