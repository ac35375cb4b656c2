/*
 * Turns the behaviour's settings into an argument table and starts the matching tween. Awake
 * places the object at its start value if asked, then captures its pose; the reset in OnEnable and
 * the reverse tween both read that capture, so Awake has to run before them. PlayTween and
 * PlayTweenReverse each build a table for the current tweenType and pass it to Launch, which picks
 * the package call. The package reports back by name through InvokeEventCallback, which fires the
 * designer's event list.
 */
#include "animation/play_itween.h"

#include "engine/object.h"

namespace ht {

HT_REGISTER(PlayITween) {
  HT_FIELDS(t, callType, useCallDelay, callDelayTime, playFromStartTweenValue, startTweenValue,
            tweenType, tweenValue, durationType, duration, delay, easeType, loopType, isLocal,
            ignoreTimeScale, callbackTrigger, eventCallbacks, initialPositionLocal,
            initialRotationLocal, initialScaleLocal, initialPositionWorld, initialRotationWorld,
            initialScaleWorld, reverseTweenValue);
  HT_OPS(t, PlayTween, PlayTweenReverse, InvokeEventCallback);
}

namespace {

using TT = PlayITween::TweenType;

// Goes to the package as a string, so it must match the name registered in HT_OPS above.
constexpr const char* kCallbackOp = "InvokeEventCallback";

enum class Prop { Position, Rotation, Scale };

Prop PropOf(TT t) {
  switch (t) {
    case TT::MoveTo:
    case TT::MoveFrom:
    case TT::ShakePosition:
    case TT::PunchPosition:
    case TT::MoveAdd:
      return Prop::Position;
    case TT::RotateTo:
    case TT::RotateFrom:
    case TT::ShakeRotation:
    case TT::PunchRotation:
    case TT::AddRotation:
      return Prop::Rotation;
    // ScaleTo, ScaleFrom, ShakeScale and PunchScale end up here; a new kind that moves or rotates
    // needs its own case above.
    default:
      return Prop::Scale;
  }
}

// Move, rotate and scale to or from a value: the kinds that take a target, a
// time or a speed, and can go back.
bool IsToOrFrom(TT t) {
  // Relies on the order of TweenType: the six to and from kinds come first, with ScaleFrom the
  // last of them.
  return t <= TT::ScaleFrom;
}
bool IsShake(TT t) {
  // Needs the three shake kinds to stay next to each other in TweenType.
  return t >= TT::ShakePosition && t <= TT::ShakeScale;
}

const char* TargetKey(Prop p) {
  switch (p) {
    case Prop::Position:
      return "position";
    case Prop::Rotation:
      return "rotation";
    case Prop::Scale:
      return "scale";
  }
  return "position";
}

float ParentRotationZ(const GameObject& g) {
  return g.parent() ? g.parent()->transform.worldRotationZ() : 0.0f;
}

// Only z is taken in world space; x and y stay local. SetWorldEuler makes the same split, so a
// captured value can be written back unchanged.
Vec3 WorldEuler(const Transform& t) {
  return {t.localEulerAngles().x, t.localEulerAngles().y, t.worldRotationZ()};
}

void SetWorldEuler(GameObject& g, Vec3 v) {
  // Under a parent turned by 30 degrees, a wanted world z of 90 becomes a local z of 60. Without a
  // parent nothing is subtracted.
  g.transform.SetLocalEulerAngles({v.x, v.y, v.z - ParentRotationZ(g)});
}

}  // namespace

void PlayITween::Awake() {
  GameObject& g = *gameObject();
  Transform& t = g.transform;
  // Has to come before the capture below, so that resets and reverse tweens lead back to the start
  // value and not to the pose saved in the scene.
  if (playFromStartTweenValue) {
    switch (PropOf(tweenType)) {
      case Prop::Rotation:
        if (isLocal)
          t.SetLocalEulerAngles(startTweenValue);
        else
          SetWorldEuler(g, startTweenValue);
        break;
      case Prop::Scale:
        t.SetLocalScale(startTweenValue);
        break;
      case Prop::Position:
        if (isLocal)
          t.SetLocalPosition(startTweenValue);
        else
          t.SetPosition(startTweenValue);
        break;
    }
  }
  initialPositionLocal = t.localPosition();
  initialRotationLocal = t.localEulerAngles();
  initialScaleLocal = t.localScale();
  initialPositionWorld = t.position();
  initialRotationWorld = WorldEuler(t);
  // Holds the local scale, so isLocal makes no difference to scale tweens.
  initialScaleWorld = t.localScale();
  if (callType == CallType::Awake) AutoPlay();
}

void PlayITween::OnEnable() {
  if (callType != CallType::OnEnable) return;
  // Each enabling starts from the same pose, otherwise a MoveAdd would begin where the last one
  // left the object. Position, rotation and scale are all restored, whichever of them the tween
  // changes.
  ResetToCaptured();
  AutoPlay();
}

// callDelayTime passes before PlayTween runs, and delay then goes into the tween's own table, so
// the two add up: 1 and 0.5 start the motion after 1.5 s.
void PlayITween::AutoPlay() {
  if (useCallDelay)
    Invoke("PlayTween", callDelayTime);
  else
    PlayTween();
}

void PlayITween::ResetToCaptured() {
  GameObject& g = *gameObject();
  Transform& t = g.transform;
  if (isLocal) {
    t.SetLocalPosition(initialPositionLocal);
    t.SetLocalEulerAngles(initialRotationLocal);
    t.SetLocalScale(initialScaleLocal);
  } else {
    t.SetPosition(initialPositionWorld);
    SetWorldEuler(g, initialRotationWorld);
    t.SetLocalScale(initialScaleWorld);
  }
}

TweenArgs PlayITween::PlayArgs() const {
  // The package calls nothing for an empty name, so an empty list costs no call.
  const char* callback = eventCallbacks.bindings.empty() ? "" : kCallbackOp;
  // The enum value's name is the argument key itself: oncomplete gives the entry "oncomplete" with
  // the callback's name as its value.
  const char* trigger = EnumInfo<CallbackTrigger>::names[int(callbackTrigger)];
  if (IsToOrFrom(tweenType))
    return {{TargetKey(PropOf(tweenType)), tweenValue},
            {EnumInfo<DurationType>::names[int(durationType)], duration},
            {"delay", delay},
            {"easetype", easeType},
            {"looptype", loopType},
            {"islocal", isLocal},
            {"ignoretimescale", ignoreTimeScale},
            {trigger, callback}};
  // Shakes always name the callback, even with nothing in the list.
  if (IsShake(tweenType))
    return {{"amount", tweenValue}, {"time", duration}, {"delay", delay}, {trigger, kCallbackOp}};
  // Punches and the two additive kinds take their time as "time" whatever
  // durationType says, and their space in place of "islocal".
  return {{"amount", tweenValue},
          {"time", duration},
          {"delay", delay},
          {"easetype", easeType},
          {"looptype", loopType},
          {"space", isLocal ? Space::Self : Space::World},
          {"ignoretimescale", ignoreTimeScale},
          {trigger, callback}};
}

Vec3 PlayITween::ReverseTarget() const {
  switch (PropOf(tweenType)) {
    case Prop::Position:
      return isLocal ? initialPositionLocal : initialPositionWorld;
    case Prop::Rotation:
      return isLocal ? initialRotationLocal : initialRotationWorld;
    case Prop::Scale:
      return isLocal ? initialScaleLocal : initialScaleWorld;
  }
  return {};
}

// To and from kinds and shakes get no callback entry here, so their way back does not fire
// eventCallbacks. A punch reuses PlayArgs and does fire them.
std::optional<TweenArgs> PlayITween::ReverseArgs(Vec3 target) const {
  if (IsToOrFrom(tweenType))
    return TweenArgs{{TargetKey(PropOf(tweenType)), target},
                     {EnumInfo<DurationType>::names[int(durationType)], duration},
                     {"delay", delay},
                     {"easetype", easeType},
                     {"looptype", loopType},
                     {"islocal", isLocal},
                     {"ignoretimescale", ignoreTimeScale}};
  if (IsShake(tweenType)) return TweenArgs{{"amount", tweenValue}, {"time", duration}};
  if (tweenType == TT::AddRotation || tweenType == TT::MoveAdd) return std::nullopt;
  return PlayArgs();  // a punch plays the same punch again
}

void PlayITween::PlayTween() {
  Launch(PlayArgs());
}

void PlayITween::PlayTweenReverse() {
  Vec3 target = ReverseTarget();
  std::optional<TweenArgs> args = ReverseArgs(target);
  if (!args) return;
  // Shakes and punches work from tweenValue as an amount and ignore the target, so they leave this
  // field alone.
  if (IsToOrFrom(tweenType)) reverseTweenValue = target;
  Launch(*args);
}

void PlayITween::InvokeEventCallback() {
  eventCallbacks.Invoke();
}

// The table must have been built for the same tweenType, because the keys differ by kind: MoveTo
// reads "position", MoveAdd "amount". A reverse goes through the same call as the forward play, so
// the way back from a MoveTo is another MoveTo with the captured position as its target.
TweenHandle PlayITween::Launch(const TweenArgs& args) const {
  GameObject* g = gameObject();
  switch (tweenType) {
    case TT::MoveTo:
      return Tween::MoveTo(g, args);
    case TT::MoveFrom:
      return Tween::MoveFrom(g, args);
    case TT::RotateTo:
      return Tween::RotateTo(g, args);
    case TT::RotateFrom:
      return Tween::RotateFrom(g, args);
    case TT::ScaleTo:
      return Tween::ScaleTo(g, args);
    case TT::ScaleFrom:
      return Tween::ScaleFrom(g, args);
    case TT::ShakePosition:
      return Tween::ShakePosition(g, args);
    case TT::ShakeRotation:
      return Tween::ShakeRotation(g, args);
    case TT::ShakeScale:
      return Tween::ShakeScale(g, args);
    case TT::PunchPosition:
      return Tween::PunchPosition(g, args);
    case TT::PunchRotation:
      return Tween::PunchRotation(g, args);
    case TT::PunchScale:
      return Tween::PunchScale(g, args);
    case TT::AddRotation:
      return Tween::AddRotation(g, args);
    case TT::MoveAdd:
      return Tween::MoveAdd(g, args);
  }
  return {};
}

}  // namespace ht
