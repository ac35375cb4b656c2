// Game time. Scaled time follows the global time scale (0 freezes it); unscaled
// time always follows the frame step. Values are those of the current frame.
#pragma once
#include <cstdint>

namespace ht {

// Written by the engine once per frame; read on hot paths, hence plain statics.
struct TimeState {
  static inline float deltaTime = 0;
  static inline float unscaledDeltaTime = 0;
  static inline double time = 0;
  static inline double unscaledTime = 0;
  static inline uint64_t frameCount = 0;
};

// Deadlines on the clock are met with this tolerance, so that one a whole number
// of frames away falls in that frame and not, by rounding, in the next.
inline constexpr double kClockTolerance = 1e-5;

// A clock advanced frame by frame. A plain running sum rounds every step at the
// clock's own magnitude, so in a process that has run for hours an interval read
// off it drifts from the frames it spans (past 2^16 s, 288 frames of 1/60 s read
// 2e-9 s short of 4.8 s, and a wait with a finer tolerance ran a frame long). The
// carry keeps what each step's rounding lost (Neumaier's summation): an interval
// stays within a rounding or two of the sum of its frames, at any age.
class FrameClock {
 public:
  double now() const { return now_; }
  void Advance(double dt);

 private:
  double now_ = 0, sum_ = 0, carry_ = 0;
};

class Time {
 public:
  static float deltaTime() { return TimeState::deltaTime; }
  static float unscaledDeltaTime() { return TimeState::unscaledDeltaTime; }
  static double time() { return TimeState::time; }
  static double unscaledTime() { return TimeState::unscaledTime; }
  static uint64_t frameCount() { return TimeState::frameCount; }
  static float timeScale();
  static void SetTimeScale(float scale);
};

}  // namespace ht
