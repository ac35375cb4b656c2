// Component tweens: a scale, position or rotation tween that lives on a scene
// object as a component and plays while it is enabled. Designers place them in
// scene data (the pulse of a tool in its tray, a sliding panel); code turns them
// on and off, or adds one for a single move and removes it again.
//
//   from, to          values at the two ends (local scale, local position, local
//                     Euler angles in degrees, interpolated per axis as given:
//                     0 to 360 is one full turn)
//   duration          seconds of one cycle
//   delay             seconds before the first cycle, counted once per play
//   style             once, loop (jumps back to `from`), pingPong (back and forth)
//   ease              the curve through a cycle (see Ease in tween.h), default linear
//   ignoreTimeScale   run on real time, also while the game is paused
//   onFinished        called when a `once` tween reaches its end; looping styles
//                     never finish
//
// Enabling plays it, disabling pauses it where it is, enabling again resumes.
// A `once` tween that reached its end disables itself (before onFinished runs);
// enabling it again plays it again from the start, delay included. Fields can be
// set right after AddComponent: nothing moves before the next tween phase, and
// the delay is read when the first phase counts it. The object stays where it is
// while the delay runs. Advanced by the Tweens subsystem after the hash and
// sequence tweens, with the same timing (engine/tween.h).
#pragma once
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/reflect.h"
#include "engine/tween.h"

namespace ht {

enum class TweenStyle { once, loop, pingPong };

class ComponentTween : public Component {
 public:
  ~ComponentTween() override;

  Vec3 from{}, to{};
  float duration = 1;
  float delay = 0;
  TweenStyle style = TweenStyle::once;
  EaseType ease = EaseType::linear;
  bool ignoreTimeScale = false;
  Event onFinished;

  // Progress through the current cycle: 0 at `from`, 1 at `to` (before the ease).
  float factor() const;
  // A `once` tween that reached its end (and has not been restarted since).
  bool finished() const { return finished_; }
  // Enabled, on an active object, and not finished.
  bool isPlaying() const { return owner_ != nullptr && !finished_; }

  // Back to the start of a forward (or, after PlayReverse, backward) play, delay
  // included; the object takes the start value now.
  void ResetToBeginning();
  // Plays towards `to` (or `from`) and enables the component. Mid-way it turns
  // round where it is; after the end of a `once` play it starts again.
  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  void Play(bool forward);
  // Puts the object at the value for progress `f` (0..1, eased).
  void Sample(float f);

  // The tweened property as it is now.
  virtual Vec3 Current() const = 0;

 protected:
  virtual void Apply(Vec3 v) = 0;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  template <class T>
  static T* BeginOn(GameObject* go, float duration, Vec3 to);

 private:
  friend class Tweens;
  void Advance(float dt, float unscaledDt);
  void Finish();
  void Restart();
  Vec3 ValueAt(float f) const;

  Tweens* owner_ = nullptr;  // set while registered, i.e. while playing or paused mid-phase
  int slot_ = -1;
  float elapsed_ = 0;
  float delayLeft_ = 0;
  bool delayPending_ = true;  // the delay comes before the next step forward
  bool delayArmed_ = false;   // delayLeft_ holds the delay being counted
  bool reverse_ = false;      // this cycle runs from `to` to `from`
  bool backwards_ = false;    // the play runs backwards (PlayReverse)
  bool finished_ = false;
};

// Local scale; from and to default to (1, 1, 1).
class TweenScale final : public ComponentTween {
 public:
  TweenScale();
  Vec3 Current() const override;
  // Gets or adds the component, tweens from the current scale to `to` and plays.
  static TweenScale* Begin(GameObject* go, float duration, Vec3 to) {
    return BeginOn<TweenScale>(go, duration, to);
  }

 protected:
  void Apply(Vec3 v) override;
};

// Local position (for a UI object: the anchored position, with z).
class TweenPosition final : public ComponentTween {
 public:
  Vec3 Current() const override;
  static TweenPosition* Begin(GameObject* go, float duration, Vec3 to) {
    return BeginOn<TweenPosition>(go, duration, to);
  }

 protected:
  void Apply(Vec3 v) override;
};

// Local Euler angles in degrees.
class TweenRotation final : public ComponentTween {
 public:
  Vec3 Current() const override;
  static TweenRotation* Begin(GameObject* go, float duration, Vec3 to) {
    return BeginOn<TweenRotation>(go, duration, to);
  }

 protected:
  void Apply(Vec3 v) override;
};

template <class T>
T* ComponentTween::BeginOn(GameObject* go, float duration, Vec3 to) {
  if (!go) return nullptr;
  T* t = go->GetComponent<T>();
  if (!t) t = go->AddComponent<T>();
  t->from = t->Current();
  t->to = to;
  t->duration = duration;
  t->backwards_ = false;
  t->Restart();
  t->SetEnabled(true);
  return t;
}

}  // namespace ht

HT_ENUM(ht::TweenStyle, "once", "loop", "pingPong");
