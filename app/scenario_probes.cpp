#include "app/scenario_probes.h"

#include "engine/engine.h"
#include "engine/object.h"

namespace ht::probes {

// Provisional: filled in as the input, UI, audio and render modules land.
void SetPointer(Vec2, bool) {}
void PressKey(const std::string&) {}
Vec2 ScreenPosition(GameObject* g) {
  Vec3 p = g->transform.position();
  return {p.x + 960, p.y + 540};
}
bool Graphic(GameObject*, const std::string& kind, std::string& out) {
  out = kind + " is not available yet";
  return false;
}
bool SoundPlaying(Engine&, const std::string&, std::string& out) {
  out = "sounds are not available yet";
  return false;
}
bool Screenshot(const std::string&) { return false; }

}  // namespace ht::probes
