// On-screen joystick for a small finger.
//
// Its object's rectangle is the touch area: a press anywhere in it takes the
// stick, so a child never has to find a small knob first. With a `background`
// (the base ring) the base jumps to the press point and the stick reads the
// pointer's offset from there; without one the area's centre is the base.
//
// The offset is measured in units of `radius` (half the area's shorter side when
// 0), in the area's own space. Its length is clamped to 1 (the rim); below
// `deadZone` (a fraction of the rim, 0..1) it reads 0, and beyond it the length
// rises again from 0 to 1, so leaving the dead zone is no jump. The axes named
// `horizontalAxis` and `verticalAxis` (Input::SetAxis) carry the result, each in
// -1..1. `handle`, the knob, follows the pointer up to the rim (inside the dead
// zone too, so the finger always sees it move).
//
// On release, or when the joystick is disabled, the axes are 0 at once and the
// knob and the base spring back to where the scene put them over `springTime`
// seconds of unscaled time (so they also settle while the game is paused).
#pragma once
#include <string>

#include "engine/component.h"
#include "engine/event_system.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace ht {

class Joystick : public Component, public PointerHandler {
 public:
  Ref<GameObject> handle;
  Ref<GameObject> background;
  float radius = 0;
  float deadZone = 0;
  float springTime = 0.15f;
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";

  // The axes as last set.
  Vec2 direction() const { return direction_; }
  // A press on the area is holding the stick.
  bool held() const { return held_; }
  // The knob's travel in the area's units.
  float travel() const;

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnPointerEvent(PointerEventType type, const PointerEventData& data) override;

 private:
  // The pointer in the area's local space.
  Vec2 LocalPointer(Vec2 screen) const;
  Vec2 AreaCentre() const;
  void Follow(Vec2 local);
  void Release();
  void Apply(Vec2 dir);

  Vec2 direction_{};
  Vec2 base_{};  // the base's centre in the area's space while held
  bool held_ = false;
  // Where the scene put the knob and the base (local to their parents), and
  // where the spring started from.
  Vec3 handleRest_{}, backgroundRest_{};
  Vec3 handleFrom_{}, backgroundFrom_{};
  float springLeft_ = 0;
};

}  // namespace ht
