#include "engine/time.h"

#include "engine/engine.h"

namespace ht {
float Time::timeScale() {
  return Engine::Get().timeScale();
}
void Time::SetTimeScale(float scale) {
  Engine::Get().SetTimeScale(scale);
}
}  // namespace ht
