// Tweens: one engine core that moves, turns and scales scene objects over time,
// advanced by the `Tweens` subsystem in the LateUpdate phase (engine.h). Game
// code reaches it through three faces:
//
//   Tween      the hash-argument package: an argument table keyed by strings,
//              Tween::MoveTo(obj, {{"position", Vec3{0, 10, 0}}, {"time", 0.2f},
//                                  {"islocal", true}, {"easetype", "linear"}});
//   SeqTween   the sequence package: a transform's scale or a UI rectangle's
//              anchored position with an ease named "in-back", "out-quad", ...
//   TweenScale / TweenPosition / TweenRotation   components (component_tween.h)
//
// Timing: a tween's clock counts every tween phase after the one in which it was
// made, so a 0.2 s tween made in Update lands at the end of the 12th 1/60 s frame
// counted from that one, and a routine that waits the same 0.2 s after starting
// it finds it finished. Tweens run on scaled time unless told to ignore the time
// scale (then their delay is real time too). They end exactly on their target.
//
// Hash-argument keys (case-insensitive: "easetype" and "easeType" are one key):
//   "position" | "scale" | "rotation" | "amount"   the op's target or amount:
//        a Vec3, or (for the first three) a GameObject* read when the tween starts
//   "x", "y", "z"        one axis of it (the other axes keep their value)
//   "time" (default 1 s) or "speed" (units or degrees per second)
//   "delay" (0)          seconds before the tween starts
//   "easetype"           a name ("easeInQuad", "linear", "in-back") or an EaseType;
//                        default easeOutExpo
//   "looptype"           "none" (default), "loop" (restart), "pingPong" (reverse)
//   "islocal" (false)    work on the local position / rotation instead of world
//                        (scale is always local)
//   "space" (Self)       MoveBy and PunchPosition: Self = the object's own axes
//   "ignoretimescale" (false)
//   "onstart", "onupdate", "oncomplete"   an operation name called on every
//        component of the object that registered it (empty = nothing), or a
//        std::function<void()>; "oncompletetarget" (etc.) calls it on another
//        object; "oncompleteparams" (etc.) its argument. "oncomplete" runs at
//        the end of each cycle of a looping tween.
// Shake and punch take "amount"; punch follows its own decaying curve (the ease
// is not used) and both end back where they started.
//
// A new hash or sequence tween of the same kind (move, scale, rotate, shake of
// one property, punch of one property) on the same object takes over from the
// running one when it starts (after its delay): the old one stops where it is.
// Tweens whose object is destroyed or leaves the active hierarchy are dropped
// without their completion call.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/engine.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/reflect.h"

namespace ht {

// Ease curves in the numbering designers' data uses.
enum class EaseType {
  easeInQuad,
  easeOutQuad,
  easeInOutQuad,
  easeInCubic,
  easeOutCubic,
  easeInOutCubic,
  easeInQuart,
  easeOutQuart,
  easeInOutQuart,
  easeInQuint,
  easeOutQuint,
  easeInOutQuint,
  easeInSine,
  easeOutSine,
  easeInOutSine,
  easeInExpo,
  easeOutExpo,
  easeInOutExpo,
  easeInCirc,
  easeOutCirc,
  easeInOutCirc,
  linear,
  spring,
  easeInBounce,
  easeOutBounce,
  easeInOutBounce,
  easeInBack,
  easeOutBack,
  easeInOutBack,
  easeInElastic,
  easeOutElastic,
  easeInOutElastic,
  punch,
};
inline constexpr int kEaseTypeCount = 33;

enum class LoopType { none, loop, pingPong };
enum class Space { World, Self };

// The eased progress for t in 0..1: 0 at t = 0 and 1 at t = 1 for every curve
// but `punch`, which starts and ends at 0 (back, elastic and spring overshoot).
float Ease(EaseType type, float t);
// Accepts either package's naming, case-insensitively: "easeInOutQuad",
// "in-out-quad", "InOutQuad", "linear", "spring", "punch".
std::optional<EaseType> ParseEase(std::string_view name);
const char* EaseName(EaseType type);

// One value of an argument table.
class TweenValue {
 public:
  enum class Kind { Number, Bool, String, Vector, Object, Function };

  TweenValue(float v) : kind_(Kind::Number), number_(v) {}
  TweenValue(double v) : kind_(Kind::Number), number_(float(v)) {}
  TweenValue(int v) : kind_(Kind::Number), number_(float(v)) {}
  TweenValue(bool v) : kind_(Kind::Bool), flag_(v) {}
  TweenValue(const char* v) : kind_(Kind::String), text_(v ? v : "") {}
  TweenValue(std::string v) : kind_(Kind::String), text_(std::move(v)) {}
  TweenValue(std::string_view v) : kind_(Kind::String), text_(v) {}
  TweenValue(Vec3 v) : kind_(Kind::Vector), vector_(v) {}
  TweenValue(Vec2 v) : kind_(Kind::Vector), vector_{v.x, v.y, 0} {}
  TweenValue(GameObject* v) : kind_(Kind::Object), object_(v) {}
  TweenValue(Ref<GameObject> v) : kind_(Kind::Object), object_(v) {}
  TweenValue(EaseType v) : kind_(Kind::Number), number_(float(int(v))) {}
  TweenValue(LoopType v) : kind_(Kind::Number), number_(float(int(v))) {}
  TweenValue(Space v) : kind_(Kind::Number), number_(float(int(v))) {}
  TweenValue(std::function<void()> f) : kind_(Kind::Function), function_(std::move(f)) {}
  template <class F, class = std::enable_if_t<std::is_invocable_r_v<void, F&> &&
                                              !std::is_convertible_v<F, const char*> &&
                                              !std::is_same_v<std::decay_t<F>, TweenValue>>>
  TweenValue(F f) : kind_(Kind::Function), function_(std::move(f)) {}

  Kind kind() const { return kind_; }
  float number() const { return number_; }
  bool flag() const { return flag_; }
  const std::string& text() const { return text_; }
  Vec3 vector() const { return vector_; }
  const Ref<GameObject>& object() const { return object_; }
  const std::function<void()>& function() const { return function_; }
  static const char* KindName(Kind k);

 private:
  Kind kind_;
  float number_ = 0;
  bool flag_ = false;
  std::string text_;
  Vec3 vector_{};
  Ref<GameObject> object_;
  std::function<void()> function_;
};

struct TweenArg {
  TweenArg(std::string_view k, TweenValue v) : key(k), value(std::move(v)) {}
  std::string key;
  TweenValue value;
};

class TweenArgs {
 public:
  TweenArgs() = default;
  TweenArgs(std::initializer_list<TweenArg> args) : args_(args) {}
  // Replaces an entry of the same key (case-insensitive) or adds one.
  TweenArgs& Set(std::string_view key, TweenValue value);
  const TweenValue* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  const std::vector<TweenArg>& entries() const { return args_; }

 private:
  std::vector<TweenArg> args_;
};

// Names one tween made by Tween or SeqTween.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(uint64_t serial) : serial_(serial) {}
  // Waiting out its delay or running, on an object that still exists.
  bool IsRunning() const;
  // Stops it where it is, without its completion call.
  void Kill() const;
  bool valid() const { return serial_ != 0; }
  uint64_t serial() const { return serial_; }

 private:
  uint64_t serial_ = 0;
};

// The hash-argument package. Every operation logs an error naming the operation,
// the object and the argument when its input is wrong; a tween without an object
// or without its target value is not started (the handle is empty), and any other
// wrong or unknown argument is left out (its default stands). Amounts of MoveBy
// and PunchPosition are in world units, or the parent's with "islocal".
class Tween {
 public:
  static TweenHandle MoveTo(GameObject* obj, const TweenArgs& args);
  // Puts the object at "position" now and moves it back to where it was.
  static TweenHandle MoveFrom(GameObject* obj, const TweenArgs& args);
  // Moves by "amount" in "space".
  static TweenHandle MoveAdd(GameObject* obj, const TweenArgs& args);
  static TweenHandle MoveBy(GameObject* obj, const TweenArgs& args) { return MoveAdd(obj, args); }
  static TweenHandle ScaleTo(GameObject* obj, const TweenArgs& args);
  static TweenHandle ScaleFrom(GameObject* obj, const TweenArgs& args);
  // "rotation" in Euler degrees; each axis turns the short way round and ends on
  // the value given.
  static TweenHandle RotateTo(GameObject* obj, const TweenArgs& args);
  static TweenHandle RotateFrom(GameObject* obj, const TweenArgs& args);
  // Turns by "amount" degrees (no wrapping: 720 is two turns).
  static TweenHandle RotateBy(GameObject* obj, const TweenArgs& args);
  static TweenHandle AddRotation(GameObject* obj, const TweenArgs& args) {
    return RotateBy(obj, args);
  }
  static TweenHandle ShakePosition(GameObject* obj, const TweenArgs& args);
  static TweenHandle ShakeRotation(GameObject* obj, const TweenArgs& args);
  static TweenHandle ShakeScale(GameObject* obj, const TweenArgs& args);
  static TweenHandle PunchPosition(GameObject* obj, const TweenArgs& args);
  static TweenHandle PunchRotation(GameObject* obj, const TweenArgs& args);
  static TweenHandle PunchScale(GameObject* obj, const TweenArgs& args);

  // Short forms: target (or amount) and time, everything else by default.
  static TweenHandle MoveTo(GameObject* o, Vec3 v, float t) {
    return MoveTo(o, Short("position", v, t));
  }
  static TweenHandle MoveFrom(GameObject* o, Vec3 v, float t) {
    return MoveFrom(o, Short("position", v, t));
  }
  static TweenHandle MoveAdd(GameObject* o, Vec3 v, float t) {
    return MoveAdd(o, Short("amount", v, t));
  }
  static TweenHandle MoveBy(GameObject* o, Vec3 v, float t) {
    return MoveAdd(o, Short("amount", v, t));
  }
  static TweenHandle ScaleTo(GameObject* o, Vec3 v, float t) {
    return ScaleTo(o, Short("scale", v, t));
  }
  static TweenHandle ScaleFrom(GameObject* o, Vec3 v, float t) {
    return ScaleFrom(o, Short("scale", v, t));
  }
  static TweenHandle RotateTo(GameObject* o, Vec3 v, float t) {
    return RotateTo(o, Short("rotation", v, t));
  }
  static TweenHandle RotateFrom(GameObject* o, Vec3 v, float t) {
    return RotateFrom(o, Short("rotation", v, t));
  }
  static TweenHandle RotateBy(GameObject* o, Vec3 v, float t) {
    return RotateBy(o, Short("amount", v, t));
  }
  static TweenHandle ShakePosition(GameObject* o, Vec3 v, float t) {
    return ShakePosition(o, Short("amount", v, t));
  }
  static TweenHandle ShakeRotation(GameObject* o, Vec3 v, float t) {
    return ShakeRotation(o, Short("amount", v, t));
  }
  static TweenHandle ShakeScale(GameObject* o, Vec3 v, float t) {
    return ShakeScale(o, Short("amount", v, t));
  }
  static TweenHandle PunchPosition(GameObject* o, Vec3 v, float t) {
    return PunchPosition(o, Short("amount", v, t));
  }
  static TweenHandle PunchRotation(GameObject* o, Vec3 v, float t) {
    return PunchRotation(o, Short("amount", v, t));
  }
  static TweenHandle PunchScale(GameObject* o, Vec3 v, float t) {
    return PunchScale(o, Short("amount", v, t));
  }

  // Stops every hash-argument tween on `obj` where it is (sequence tweens and
  // tween components are not touched).
  static void Stop(GameObject* obj);
  // Only those of one kind: "move", "scale", "rotate", "shake" or "punch".
  static void Stop(GameObject* obj, std::string_view type);
  // Every hash-argument tween everywhere.
  static void Stop();
  // Hash-argument tweens on `obj`, waiting or running.
  static int Count(GameObject* obj);
  static int Count(GameObject* obj, std::string_view type);
  static int Count();

 private:
  static TweenArgs Short(const char* key, Vec3 v, float t) { return {{key, v}, {"time", t}}; }
};

// Options of a sequence tween (outside SeqTween: a nested type with default
// member initialisers cannot be a default argument inside its own class).
struct SeqTweenOptions {
  float delay = 0;
  bool ignoreTimeScale = false;
  std::function<void()> onComplete;  // not called when killed
};

// The sequence package.
class SeqTween {
 public:
  using Options = SeqTweenOptions;
  // Local scale to `target`. The default ease is "out-quad".
  static TweenHandle Scale(Transform& t, Vec3 target, float duration,
                           std::string_view ease = "out-quad", Options options = {});
  static TweenHandle Scale(GameObject* obj, Vec3 target, float duration,
                           std::string_view ease = "out-quad", Options options = {});
  // A UI rectangle's anchored position (the local position's x and y).
  static TweenHandle AnchorPos(GameObject* obj, Vec2 target, float duration,
                               std::string_view ease = "out-quad", Options options = {});
  // Kills every sequence tween on `obj`; returns how many.
  static int Kill(GameObject* obj);
};

class ComponentTween;

// Advances every tween once per frame in the LateUpdate phase; allocates nothing
// per frame once its tweens are running.
class Tweens : public Subsystem {
 public:
  Tweens();
  ~Tweens() override;
  void OnPhase(FramePhase phase) override;

  // One tween phase: `dt` of scaled and `unscaledDt` of real time.
  void Advance(float dt, float unscaledDt);
  // Tweens made by Tween and SeqTween, waiting or running.
  size_t activeCount() const;

  // The engine's instance, or nullptr (with an error line) when there is no engine.
  static Tweens* Instance();

 private:
  friend class Tween;
  friend class SeqTween;
  friend class TweenHandle;
  friend class ComponentTween;
  friend struct TweenBuilder;

  enum class Op : uint8_t {
    MoveTo,
    MoveBy,
    ScaleTo,
    RotateTo,
    RotateBy,
    ShakePosition,
    ShakeRotation,
    ShakeScale,
    PunchPosition,
    PunchRotation,
    PunchScale,
    SeqScale,
    SeqAnchor,
  };
  enum class Package : uint8_t { Hash, Seq };
  struct Callback {
    std::string op;
    std::function<void()> fn;
    Ref<GameObject> target;
    bool hasTarget = false;
    ArgValue param;
  };
  struct Callbacks {
    Callback start, update, complete;
  };
  struct Rec {
    uint64_t serial = 0;
    Ref<GameObject> obj;
    Ref<GameObject> aim;  // target given as an object, read when the tween starts
    Op op = Op::MoveTo;
    Package package = Package::Hash;
    EaseType ease = EaseType::easeOutExpo;
    LoopType loop = LoopType::none;
    Space space = Space::Self;
    uint8_t mask = 7;  // axes of `target` that were given
    bool local = false;
    bool ignoreTimeScale = false;
    bool started = false;
    bool dead = false;
    bool reversed = false;
    float delayLeft = 0;
    float duration = 1;
    float speed = 0;  // > 0: duration comes from the distance when the tween starts
    float elapsed = 0;
    Vec3 target{};      // as given: target value or amount
    Vec3 from{}, to{};  // interpolated values (to: short way round for rotations)
    Vec3 end{};         // exact value at the end of a forward cycle
    std::unique_ptr<Callbacks> calls;
    std::function<void()> onComplete;  // sequence package
  };

  uint64_t Add(Rec&& rec);
  Rec* FindRec(uint64_t serial);
  void Kill(Rec& r);
  void Step(Rec& r, float dt);
  void Begin(Rec& r, GameObject& g);
  void Sample(Rec& r, GameObject& g, float q);
  void Land(Rec& r, GameObject& g);
  void Fire(Rec& r, Callback Callbacks::*which);
  template <class F>
  void ForEach(F&& f);

  void Register(ComponentTween* c);
  void Unregister(ComponentTween* c);

  std::vector<Rec> recs_;
  std::vector<Rec> incoming_;  // made since the last phase; keeps recs_ still while it runs
  std::vector<ComponentTween*> components_;
  uint64_t nextSerial_ = 1;
  // Shakes draw from their own generator so that they leave the game's seeded
  // random sequence alone.
  uint64_t shakeState_ = 0x9E3779B97F4A7C15ull;
  bool advancing_ = false;
  bool anyDead_ = false;
  bool componentHoles_ = false;
};

}  // namespace ht

HT_ENUM(ht::EaseType, "easeInQuad", "easeOutQuad", "easeInOutQuad", "easeInCubic", "easeOutCubic",
        "easeInOutCubic", "easeInQuart", "easeOutQuart", "easeInOutQuart", "easeInQuint",
        "easeOutQuint", "easeInOutQuint", "easeInSine", "easeOutSine", "easeInOutSine",
        "easeInExpo", "easeOutExpo", "easeInOutExpo", "easeInCirc", "easeOutCirc", "easeInOutCirc",
        "linear", "spring", "easeInBounce", "easeOutBounce", "easeInOutBounce", "easeInBack",
        "easeOutBack", "easeInOutBack", "easeInElastic", "easeOutElastic", "easeInOutElastic",
        "punch");
HT_ENUM(ht::LoopType, "none", "loop", "pingPong");
HT_ENUM(ht::Space, "World", "Self");
