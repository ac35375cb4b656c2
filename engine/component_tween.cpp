/*
 * Moves an object's scale, position or rotation between two end values while the component is
 * enabled. OnEnable registers the tween with the Tweens subsystem and OnDisable takes it off; in
 * between, Advance uses up the delay, adds the frame's time to elapsed_ and passes an eased value
 * to the subclass's Apply. elapsed_ counts up in both directions: reverse_ says which end the
 * current cycle started from, backwards_ which direction a restart takes.
 */
#include "engine/component_tween.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/log.h"

namespace ht {
namespace {
constexpr float kEps = 1e-5f;  // as the hash tweens and routine waits
}

// owner_ here is the Tweens subsystem, not the game object. Deletion can come without OnDisable,
// and the subsystem must not keep a pointer to a dead tween.
ComponentTween::~ComponentTween() {
  if (owner_) owner_->Unregister(this);
}

void ComponentTween::Awake() {
  // Scene data is read before the object wakes: check it once here.
  auto check = [this](float& v, const char* field) {
    if (std::isfinite(v) && v >= 0) return;
    char num[32];
    std::snprintf(num, sizeof num, "%g", double(v));
    Log::Error(typeName() + " on \"" + gameObject()->Path() + "\": " + field + " " + num +
               " is not a time in seconds; using 0");
    v = 0;
  };
  check(duration, "duration");
  check(delay, "delay");
}

void ComponentTween::OnEnable() {
  // Only a finished tween starts over; a paused one keeps elapsed_ and its delay count and
  // resumes.
  if (finished_) Restart();
  if (Tweens* tw = Tweens::Instance()) tw->Register(this);
}

void ComponentTween::OnDisable() {
  if (owner_) owner_->Unregister(this);
}

void ComponentTween::Restart() {
  elapsed_ = 0;
  delayPending_ = true;
  delayArmed_ = false;
  finished_ = false;
  reverse_ = backwards_;
}

float ComponentTween::factor() const {
  float x = duration > kEps ? std::clamp(elapsed_ / duration, 0.0f, 1.0f) : 1.0f;
  return reverse_ ? 1.0f - x : x;
}

// The flip comes before the ease, so the way back retraces the same curve.
Vec3 ComponentTween::ValueAt(float f) const {
  return Vec3::Lerp(from, to, Ease(ease, reverse_ ? 1.0f - f : f));
}

void ComponentTween::Sample(float f) {
  if (gameObject()) Apply(Vec3::Lerp(from, to, Ease(ease, f)));
}

void ComponentTween::ResetToBeginning() {
  Restart();
  if (gameObject()) Apply(ValueAt(0));
}

void ComponentTween::Play(bool forward) {
  bool back = !forward;
  if (finished_) {
    backwards_ = back;
    Restart();
  } else if (backwards_ != back) {
    backwards_ = back;
    if (style == TweenStyle::once) {
      // Turn round where it is: the rest of the way back takes as long as the way here.
      reverse_ = back;
      // With duration 2 and 0.5 elapsed going forward, elapsed_ becomes 1.5 and factor() stays at
      // 0.25.
      elapsed_ = std::max(0.0f, duration - elapsed_);
    }
  }
  SetEnabled(true);
}

void ComponentTween::Finish() {
  finished_ = true;
  SetEnabled(false);
  // Called last, so a handler that plays the tween again is not undone by the disable.
  onFinished.Invoke();
}

void ComponentTween::Advance(float dt, float unscaledDt) {
  float d = ignoreTimeScale ? unscaledDt : dt;
  if (delayPending_) {
    if (!delayArmed_) {
      delayLeft_ = std::max(0.0f, delay);
      delayArmed_ = true;
    }
    delayLeft_ -= d;
    if (delayLeft_ > kEps) return;
    // Time beyond the delay goes to the first cycle: a delay of 0.1 and a step of 0.25 leave 0.15.
    d = std::max(0.0f, -delayLeft_);
    delayPending_ = false;
  }
  elapsed_ += d;
  float len = std::max(0.0f, duration);
  while (elapsed_ + kEps >= len) {
    if (style == TweenStyle::once) {
      elapsed_ = len;
      Apply(ValueAt(1));
      Finish();
      return;
    }
    // A looping tween without length would never leave this loop, so it shows the cycle's end
    // value once per step.
    if (len <= kEps) {
      elapsed_ = 0;
      Apply(ValueAt(1));
      return;
    }
    // One long step can pass several cycles: length 1 and elapsed 2.3 go round twice and leave
    // 0.3, with pingPong flipped twice.
    elapsed_ = elapsed_ - len > kEps ? elapsed_ - len : 0.0f;
    if (style == TweenStyle::pingPong) reverse_ = !reverse_;
  }
  Apply(ValueAt(elapsed_ / len));
}

// ---- the three properties ----------------------------------------------------
TweenScale::TweenScale() {
  from = to = {1, 1, 1};
}
Vec3 TweenScale::Current() const {
  return transform().localScale();
}
void TweenScale::Apply(Vec3 v) {
  transform().SetLocalScale(v);
}

Vec3 TweenPosition::Current() const {
  return transform().localPosition();
}
void TweenPosition::Apply(Vec3 v) {
  transform().SetLocalPosition(v);
}

Vec3 TweenRotation::Current() const {
  return transform().localEulerAngles();
}
void TweenRotation::Apply(Vec3 v) {
  transform().SetLocalEulerAngles(v);
}

namespace {
template <class T>
void DescribeTween(TypeBuilder<T>& t) {
  // The fields live in the shared base; name them as members of T for the registry.
  t.field("from", static_cast<Vec3 T::*>(&T::from))
      .field("to", static_cast<Vec3 T::*>(&T::to))
      .field("duration", static_cast<float T::*>(&T::duration))
      .field("delay", static_cast<float T::*>(&T::delay))
      .field("style", static_cast<TweenStyle T::*>(&T::style))
      .field("ease", static_cast<EaseType T::*>(&T::ease))
      .field("ignoreTimeScale", static_cast<bool T::*>(&T::ignoreTimeScale))
      .field("onFinished", static_cast<Event T::*>(&T::onFinished));
  t.op("PlayForward", static_cast<void (T::*)()>(&T::PlayForward))
      .op("PlayReverse", static_cast<void (T::*)()>(&T::PlayReverse))
      .op("ResetToBeginning", static_cast<void (T::*)()>(&T::ResetToBeginning));
}
}  // namespace

HT_REGISTER(TweenScale) {
  DescribeTween(t);
}
HT_REGISTER(TweenPosition) {
  DescribeTween(t);
}
HT_REGISTER(TweenRotation) {
  DescribeTween(t);
}

}  // namespace ht
