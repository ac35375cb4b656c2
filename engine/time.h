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
