/*
 * Turns a press and drag on an area into two input axes and moves the knob to match. PointerDown
 * fixes base_, Follow measures each pointer position from it and passes a direction to Apply, and
 * Release zeroes the axes and starts the spring that Update runs. Awake must have stored the rest
 * positions first, since the spring and OnDisable return the objects there.
 */
#include "engine/joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace ht {

namespace {
Vec3 Lerp(Vec3 a, Vec3 b, float k) {
  return {a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.z + (b.z - a.z) * k};
}

// Moves in x and y only; keeping the object's own z preserves its depth.
void PlaceAt(GameObject* g, Vec3 world) {
  const float z = g->transform.position().z;
  g->transform.SetPosition({world.x, world.y, z});
}
}  // namespace

float Joystick::travel() const {
  if (radius > 0) return radius;
  const Vec2 size = transform().size();
  return std::min(size.x, size.y) / 2;
}

void Joystick::Awake() {
  if (GameObject* h = handle.get()) handleRest_ = h->transform.localPosition();
  if (GameObject* b = background.get()) backgroundRest_ = b->transform.localPosition();
  // Written as a negated range test so that NaN is reported too.
  if (!(deadZone >= 0 && deadZone < 1))
    Log::Error(Where() + ": deadZone " + std::to_string(deadZone) + " is outside 0..1; read as 0");
}

// Local coordinates start at the pivot: a 200 by 100 area with pivot (0, 0) has its centre at
// (100, 50), with pivot (0.5, 0.5) at (0, 0).
Vec2 Joystick::AreaCentre() const {
  const Transform& t = transform();
  const Vec2 size = t.size(), pivot = t.pivot();
  return {(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y};
}

Vec2 Joystick::LocalPointer(Vec2 screen) const {
  const Canvas* cv = Canvas::Of(gameObject());
  const Vec3 world =
      cv ? cv->ScreenToWorld(screen)
         : Vec3{screen.x - Input::kReferenceWidth / 2, screen.y - Input::kReferenceHeight / 2, 0};
  const Vec3 local = transform().InverseTransformPoint(world);
  return {local.x, local.y};
}

void Joystick::OnPointerEvent(PointerEventType type, const PointerEventData& data) {
  switch (type) {
    case PointerEventType::PointerDown: {
      held_ = true;
      springLeft_ = 0;
      // Follow measures from base_, so this comes first. With a background the press point is the
      // base and the stick starts at 0; without one, an off-centre press deflects it at once.
      base_ = background ? LocalPointer(data.position) : AreaCentre();
      if (GameObject* b = background.get())
        PlaceAt(b, transform().TransformPoint({base_.x, base_.y, 0}));
      Follow(LocalPointer(data.position));
      return;
    }
    case PointerEventType::BeginDrag:
    case PointerEventType::Drag:
      if (held_) Follow(LocalPointer(data.position));
      return;
    case PointerEventType::PointerUp:
      Release();
      return;
    default:
      return;
  }
}

void Joystick::Follow(Vec2 local) {
  const float r = travel();
  // Also catches a NaN radius, and keeps the divisions below from dividing by zero.
  if (!(r > 0)) return Apply({0, 0});
  Vec2 off{(local.x - base_.x) / r, (local.y - base_.y) / r};
  const float len = off.Length();
  if (len > 1) off = off * (1 / len);
  if (GameObject* h = handle.get())
    PlaceAt(h, transform().TransformPoint({base_.x + off.x * r, base_.y + off.y * r, 0}));
  const float dz = deadZone >= 0 && deadZone < 1 ? deadZone : 0;
  const float shown = std::min(len, 1.0f);
  // The len test protects the division by `shown` when the dead zone is 0. Example: dead zone 0.2
  // and length 0.6 give (0.6 - 0.2) / 0.8 = 0.5 as the final length, in the same direction.
  if (shown <= dz || len == 0) return Apply({0, 0});
  // From the dead zone's edge the length starts again at 0.
  Apply(off * ((shown - dz) / (1 - dz) / shown));
}

void Joystick::Release() {
  held_ = false;
  Apply({0, 0});
  GameObject* h = handle.get();
  GameObject* b = background.get();
  if (h) handleFrom_ = h->transform.localPosition();
  if (b) backgroundFrom_ = b->transform.localPosition();
  springLeft_ = springTime;
  // Update returns early when no time is left, so a zero springTime has to settle here.
  if (springLeft_ <= 0) {
    if (h) h->transform.SetLocalPosition(handleRest_);
    if (b) b->transform.SetLocalPosition(backgroundRest_);
  }
}

void Joystick::Update() {
  if (springLeft_ <= 0) return;
  springLeft_ = std::max(0.0f, springLeft_ - Time::unscaledDeltaTime());
  const float k = 1 - springLeft_ / springTime;
  // Fast at first, slow at the end: halfway through the time, k = 0.5 gives 0.75 of the way.
  const float eased = 1 - (1 - k) * (1 - k);
  if (GameObject* h = handle.get())
    h->transform.SetLocalPosition(Lerp(handleFrom_, handleRest_, eased));
  if (GameObject* b = background.get())
    b->transform.SetLocalPosition(Lerp(backgroundFrom_, backgroundRest_, eased));
}

void Joystick::OnDisable() {
  // Nothing runs the spring while disabled: settle at once.
  const bool moved = held_ || springLeft_ > 0 || direction_.x != 0 || direction_.y != 0;
  held_ = false;
  springLeft_ = 0;
  // Skipped when the direction is already 0, so disabling an idle stick does not overwrite axis
  // values set elsewhere.
  if (direction_.x != 0 || direction_.y != 0) Apply({0, 0});
  if (!moved) return;
  if (GameObject* h = handle.get()) h->transform.SetLocalPosition(handleRest_);
  if (GameObject* b = background.get()) b->transform.SetLocalPosition(backgroundRest_);
}

void Joystick::Apply(Vec2 dir) {
  direction_ = dir;
  // SetAxis logs an error when no system exists; direction_ is still updated without one.
  if (InputSystem::current()) {
    Input::SetAxis(horizontalAxis, dir.x);
    Input::SetAxis(verticalAxis, dir.y);
  }
}

HT_REGISTER(Joystick) {
  HT_FIELDS(t, handle, background, radius, deadZone, springTime, horizontalAxis, verticalAxis);
}

}  // namespace ht
