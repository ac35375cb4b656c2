// Game time. Scaled time follows the global time scale (0 freezes it); unscaled
// time always follows the frame step. Values are those of the current frame.
#pragma once
#include <cstdint>

namespace ht {

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static double time();
  static double unscaledTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  static uint64_t frameCount();
};

}  // namespace ht
