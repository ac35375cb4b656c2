// A designer's tween without code: one call of the hash-argument package
// (engine/tween.h), built from the behaviour's settings, when the object wakes,
// when the behaviour is enabled, or when PlayTween is bound at design time; and
// the way back to the state the object woke in.
#pragma once
#include <optional>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/reflect.h"
#include "engine/tween.h"

namespace ht {

class PlayITween : public Behaviour {
 public:
  enum class CallType { Awake, OnEnable, Manual };
  enum class TweenType {
    MoveTo,
    MoveFrom,
    RotateTo,
    RotateFrom,
    ScaleTo,
    ScaleFrom,
    ShakePosition,
    ShakeRotation,
    ShakeScale,
    PunchPosition,
    PunchRotation,
    PunchScale,
    AddRotation,
    MoveAdd,
  };
  // The value names are the package's own argument keys: the name goes in as the key.
  enum class CallbackTrigger { onstart, onupdate, oncomplete };
  enum class DurationType { time, speed };

  CallType callType = CallType::Awake;
  bool useCallDelay = false;
  float callDelayTime = 0;
  bool playFromStartTweenValue = false;
  Vec3 startTweenValue{};
  TweenType tweenType = TweenType::MoveTo;
  Vec3 tweenValue{};
  DurationType durationType = DurationType::time;
  float duration = 0;
  float delay = 0;
  EaseType easeType = EaseType::easeInQuad;
  LoopType loopType = LoopType::none;
  bool isLocal = true;
  bool ignoreTimeScale = false;
  CallbackTrigger callbackTrigger = CallbackTrigger::onstart;
  Event eventCallbacks;

  // Captured once, when the object wakes.
  Vec3 initialPositionLocal{}, initialRotationLocal{}, initialScaleLocal{};
  Vec3 initialPositionWorld{}, initialRotationWorld{}, initialScaleWorld{};
  Vec3 reverseTweenValue{};

  void PlayTween();
  void PlayTweenReverse();
  void InvokeEventCallback();

  // The argument table PlayTween hands the package, in order.
  TweenArgs PlayArgs() const;
  // The table PlayTweenReverse hands it for `target`, or nothing for the kinds
  // that have no way back (AddRotation, MoveAdd). Shakes go back through the
  // package's short form, so their table holds only "amount" and "time".
  std::optional<TweenArgs> ReverseArgs(Vec3 target) const;
  // Where PlayTweenReverse aims: the captured initial value of the tween's property.
  Vec3 ReverseTarget() const;

  void Awake() override;
  void OnEnable() override;

 private:
  void AutoPlay();
  void ResetToCaptured();
  TweenHandle Launch(const TweenArgs& args) const;
};

}  // namespace ht

HT_ENUM(ht::PlayITween::CallType, "Awake", "OnEnable", "Manual");
HT_ENUM(ht::PlayITween::TweenType, "MoveTo", "MoveFrom", "RotateTo", "RotateFrom", "ScaleTo",
        "ScaleFrom", "ShakePosition", "ShakeRotation", "ShakeScale", "PunchPosition",
        "PunchRotation", "PunchScale", "AddRotation", "MoveAdd");
HT_ENUM(ht::PlayITween::CallbackTrigger, "onstart", "onupdate", "oncomplete");
HT_ENUM(ht::PlayITween::DurationType, "time", "speed");
