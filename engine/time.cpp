#include "engine/time.h"

#include "engine/engine.h"

namespace ht {
float Time::deltaTime() {
  return Engine::Get().deltaTime();
}
float Time::unscaledDeltaTime() {
  return Engine::Get().unscaledDeltaTime();
}
double Time::time() {
  return Engine::Get().time();
}
double Time::unscaledTime() {
  return Engine::Get().unscaledTime();
}
float Time::timeScale() {
  return Engine::Get().timeScale();
}
void Time::SetTimeScale(float scale) {
  Engine::Get().SetTimeScale(scale);
}
uint64_t Time::frameCount() {
  return Engine::Get().frameCount();
}
}  // namespace ht
