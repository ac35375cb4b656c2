#include "app/scenario_probes.h"

#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/reflect.h"

namespace ht::probes {

// Provisional: filled in as the input, UI, audio and render modules land.
void SetPointer(Vec2 screen, bool down) {
  Input::SetPointer(screen, down);
}
void PressKey(const std::string& name) {
  Input::PressKey(name);
}
Vec2 ScreenPosition(GameObject* g) {
  Vec3 world = g->transform.position();
  if (g->transform.isRect()) {
    // The rectangle's centre, wherever its pivot is.
    Vec2 size = g->transform.size(), pivot = g->transform.pivot();
    world = g->transform.TransformPoint({(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0});
  }
  Vec3 s = Camera::main()->WorldToScreenPoint(world);
  return {s.x, s.y};
}
bool Graphic(GameObject*, const std::string& kind, std::string& out) {
  out = kind + " is not available yet";
  return false;
}
bool SoundPlaying(Engine& e, const std::string& field, std::string& out) {
  Component* controller = e.FindObjectOfTypeName("SoundController");
  if (!controller) {
    out = "there is no SoundController";
    return false;
  }
  bool found = false;
  Json path = ReadFieldValue(*controller, field, &found);
  if (!found) {
    out = "SoundController has no field \"" + field + "\"";
    return false;
  }
  GameObject* g = path.is_string() ? e.Find(path.get<std::string>()) : nullptr;
  AudioSource* src = g ? g->GetComponent<AudioSource>() : nullptr;
  if (!src) {
    out = "SoundController." + field + " has no audio source";
    return false;
  }
  out = src->isPlaying() ? "true" : "false";
  return true;
}
bool Screenshot(const std::string&) {
  return false;
}

}  // namespace ht::probes
