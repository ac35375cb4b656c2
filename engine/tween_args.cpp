// Argument tables and the tweens made from them: every operation of the
// hash-argument and sequence packages checks its input here and hands the
// subsystem a finished record.
#include <cmath>
#include <memory>
#include <string>

#include "engine/log.h"
#include "engine/tween.h"
#include "engine/tween_internal.h"

namespace ht {
using namespace tween_detail;

// ---- argument tables -------------------------------------------------------------
const char* TweenValue::KindName(Kind k) {
  // The names carry their article because the callers print them straight after "found", as in
  // "must be a number, found a string".
  switch (k) {
    case Kind::Number:
      return "a number";
    case Kind::Bool:
      return "a bool";
    case Kind::String:
      return "a string";
    case Kind::Vector:
      return "a vector";
    case Kind::Object:
      return "an object";
    case Kind::Function:
      return "a function";
  }
  // Reached only by a value outside the listed enumerators; the switch has no default, so this
  // keeps every path returning a string.
  return "?";
}

// Overwrites an entry whose key matches under SameKey and appends only when there is none.
// Returning the table itself lets calls be chained.
TweenArgs& TweenArgs::Set(std::string_view key, TweenValue value) {
  for (auto& a : args_)
    if (SameKey(a.key, key)) {
      a.value = std::move(value);
      return *this;
    }
  args_.emplace_back(key, std::move(value));
  return *this;
}

// The result points into the table's own storage, so it should not be kept across a later Set.
// Null means the key was not given, which the readers below take as "keep the default".
const TweenValue* TweenArgs::Find(std::string_view key) const {
  // Later entries win, as they would in a hash table filled in order.
  for (auto it = args_.rbegin(); it != args_.rend(); ++it)
    if (SameKey(it->key, key)) return &it->value;
  return nullptr;
}

// ---- building a tween from its arguments -------------------------------------------
struct TweenBuilder {
  using Op = Tweens::Op;
  const char* opName;
  Op op;
  Mode mode;
  GameObject* obj;
  // Held by reference, so the table must outlive the builder. The package functions build and
  // finish within one expression, which keeps the caller's table alive throughout.
  const TweenArgs& args;

  std::string Where() const { return std::string("Tween.") + opName + " on " + ObjectName(obj); }
  void Error(const std::string& msg) const { Log::Error(Where() + ": " + msg); }
  // The text ends in "ignored", so a caller must leave the field as it was after calling this.
  void WrongKind(std::string_view key, const char* wanted, const TweenValue& v) const {
    Error("\"" + std::string(key) + "\" must be " + wanted + ", found " +
          TweenValue::KindName(v.kind()) + "; ignored");
  }

  // Amount is tested first because it overrides the operation: PunchScale reads "amount", not
  // "scale". A From operation shares its To counterpart's op, so ScaleFrom also reads "scale".
  const char* TargetKey() const {
    if (mode == Mode::Amount) return "amount";
    switch (op) {
      case Op::ScaleTo:
        return "scale";
      case Op::RotateTo:
        return "rotation";
      default:
        return "position";
    }
  }
  // Both KnownKey and Build ask this, so an operation outside the list has "space" reported as
  // unknown and also not read. The shakes are outside it.
  bool TakesSpace() const {
    return op == Op::MoveBy || op == Op::RotateBy || op == Op::PunchPosition ||
           op == Op::PunchRotation || op == Op::PunchScale;
  }

  // Used only for reporting: Build logs an unknown key and carries on. A new argument must be
  // added here as well as to its reader, or it would take effect and still be reported as ignored.
  bool KnownKey(std::string_view k) const {
    static const char* kCommon[] = {"x",     "y",        "z",        "time",    "speed",
                                    "delay", "easetype", "looptype", "islocal", "ignoretimescale"};
    for (const char* c : kCommon)
      if (SameKey(k, c)) return true;
    if (SameKey(k, TargetKey())) return true;
    if (TakesSpace() && SameKey(k, "space")) return true;
    // Three names with three suffixes give nine keys, such as "oncomplete", "oncompletetarget" and
    // "oncompleteparams". The empty suffix stands for the callback itself.
    for (const char* cb : {"onstart", "onupdate", "oncomplete"})
      for (const char* suffix : {"", "target", "params"})
        if (SameKey(k, std::string(cb) + suffix)) return true;
    return false;
  }

  // Reads a number argument (never negative); false (with an error) when it is
  // there but wrong.
  bool Number(const char* key, float& out) const {
    const TweenValue* v = args.Find(key);
    // An absent key counts as success and leaves out untouched, so the caller's preset value
    // stands. True therefore does not mean that a number was given.
    if (!v) return true;
    if (v->kind() != TweenValue::Kind::Number) {
      WrongKind(key, "a number", *v);
      return false;
    }
    // The finite test is needed beside the sign test, since NaN compares false with 0 and would
    // otherwise pass. Zero is accepted.
    if (!std::isfinite(v->number()) || v->number() < 0) {
      Error("\"" + std::string(key) + "\" must not be negative, found " + Num(v->number()) +
            "; ignored");
      return false;
    }
    out = v->number();
    return true;
  }
  void Flag(const char* key, bool& out) const {
    const TweenValue* v = args.Find(key);
    if (!v) return;
    if (v->kind() == TweenValue::Kind::Bool)
      out = v->flag();
    else
      WrongKind(key, "a bool", *v);
  }

  void ReadEase(Tweens::Rec& r) const {
    const TweenValue* v = args.Find("easetype");
    if (!v) return;
    if (v->kind() == TweenValue::Kind::String) {
      // On failure r.ease keeps the value it already had, and the message names that value as the
      // one in use.
      if (auto e = ParseEase(v->text()))
        r.ease = *e;
      else
        Error("unknown \"easetype\" \"" + v->text() + "\"; using " + EaseName(r.ease));
    } else if (v->kind() == TweenValue::Kind::Number) {
      float n = v->number();
      // The checks come before the cast because converting NaN or an out-of-range float to int is
      // undefined. NaN fails the first comparison, and 2.5 fails the floor test.
      if (n >= 0 && n < kEaseTypeCount && n == std::floor(n))
        r.ease = EaseType(int(n));
      else
        Error("\"easetype\" " + Num(n) + " is outside the ease types (0.." +
              std::to_string(kEaseTypeCount - 1) + "); using " + EaseName(r.ease));
    } else {
      WrongKind("easetype", "an ease name or number", *v);
    }
  }

  void ReadLoop(Tweens::Rec& r) const {
    const TweenValue* v = args.Find("looptype");
    if (!v) return;
    if (v->kind() == TweenValue::Kind::String) {
      if (SameKey(v->text(), "none"))
        r.loop = LoopType::none;
      else if (SameKey(v->text(), "loop"))
        r.loop = LoopType::loop;
      else if (SameKey(v->text(), "pingpong"))
        r.loop = LoopType::pingPong;
      else
        Error("unknown \"looptype\" \"" + v->text() + "\" (none, loop, pingPong); using none");
    } else if (v->kind() == TweenValue::Kind::Number && v->number() >= 0 && v->number() <= 2 &&
               v->number() == std::floor(v->number())) {
      // The number is cast directly, so reordering LoopType would change what a numeric argument
      // selects. A fraction such as 1.5, or a number above 2, goes to the last branch with the
      // wrong kinds.
      r.loop = LoopType(int(v->number()));
    } else {
      WrongKind("looptype", "\"none\", \"loop\" or \"pingPong\"", *v);
    }
  }

  void ReadSpace(Tweens::Rec& r) const {
    // Build sets Space::Self before calling this, so an absent or unusable value leaves Self in
    // force.
    const TweenValue* v = args.Find("space");
    if (!v) return;
    if (v->kind() == TweenValue::Kind::String && SameKey(v->text(), "world"))
      r.space = Space::World;
    else if (v->kind() == TweenValue::Kind::String && SameKey(v->text(), "self"))
      r.space = Space::Self;
    else if (v->kind() == TweenValue::Kind::Number && (v->number() == 0 || v->number() == 1))
      r.space = Space(int(v->number()));
    else
      Error("\"space\" must be Space::World or Space::Self (or \"world\" / \"self\"); ignored");
  }

  // Reads one callback from up to three keys built on name. Each key is checked separately, so a
  // bad target or parameter is reported without losing the callback itself.
  void ReadCallback(const char* name, Tweens::Callback& cb, bool& any) const {
    std::string n = name;
    if (const TweenValue* v = args.Find(n)) {
      if (v->kind() == TweenValue::Kind::String)
        cb.op = v->text();
      else if (v->kind() == TweenValue::Kind::Function)
        cb.fn = v->function();
      else
        WrongKind(n, "an operation name or a function", *v);
    }
    if (const TweenValue* v = args.Find(n + "target")) {
      if (v->kind() == TweenValue::Kind::Object) {
        cb.target = v->object();
        // Set whenever an object value was given, so a target that is null can still be told from
        // one that was not given.
        cb.hasTarget = true;
      } else {
        WrongKind(n + "target", "an object", *v);
      }
    }
    if (const TweenValue* v = args.Find(n + "params")) {
      switch (v->kind()) {
        case TweenValue::Kind::Number:
          cb.param = v->number();
          break;
        case TweenValue::Kind::Bool:
          cb.param = v->flag();
          break;
        case TweenValue::Kind::String:
          cb.param = v->text();
          break;
        default:
          WrongKind(n + "params", "a number, bool or string", *v);
      }
    }
    // Accumulates over the three calls made by Build, hence the or. A target or parameter alone
    // does not count: without an operation name or a function there is nothing to call.
    any |= !cb.op.empty() || bool(cb.fn);
  }

  static TweenHandle Seq(const char* opName, Op op, GameObject* obj, Vec3 target, float duration,
                         std::string_view ease, SeqTween::Options&& options);

  // Turns the table into one record and hands it to the subsystem. A missing object or subsystem,
  // or an unusable target, ends in an empty handle; faults in the optional arguments are only
  // logged, and the tween still starts.
  TweenHandle Build() const {
    if (!obj) {
      Log::Error(std::string("Tween.") + opName + ": no object to tween");
      return {};
    }
    Tweens* tw = Tweens::Instance();
    if (!tw) return {};
    for (auto& a : args.entries())
      if (!KnownKey(a.key))
        Error("\"" + a.key + "\" is not an argument of this operation; ignored");

    Tweens::Rec r;
    r.obj = obj;
    r.op = op;
    r.package = Tweens::Package::Hash;
    r.space = Space::Self;

    // The target value: a vector, an object read when the tween starts, or axes.
    const char* key = TargetKey();
    const TweenValue* target = args.Find(key);
    // One bit per axis: x is 1, y is 2, z is 4, so 7 means all three. It starts at 0 so that a
    // target that was not given can be detected below.
    r.mask = 0;
    if (target) {
      if (target->kind() == TweenValue::Kind::Vector) {
        r.target = target->vector();
        r.mask = 7;
      } else if (target->kind() == TweenValue::Kind::Object && mode != Mode::Amount) {
        // An object value can be of the right kind and yet hold no object, so this is checked
        // before it becomes the aim.
        if (!target->object()) {
          Error("the object given as \"" + std::string(key) + "\" is gone; not started");
          return {};
        }
        r.aim = target->object();
        r.mask = 7;
      } else {
        Error("\"" + std::string(key) + "\" must be " +
              (mode == Mode::Amount ? "a vector" : "a vector or an object") + ", found " +
              TweenValue::KindName(target->kind()) + "; not started");
        return {};
      }
    }
    // Axes are read after the vector and override it: "position" (1, 2, 3) with "y" 5 gives (1, 5,
    // 3) and mask 7. Without a vector, "x" and "z" alone give mask 1 | 4 = 5.
    const char* axes[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
      const TweenValue* v = args.Find(axes[i]);
      if (!v) continue;
      if (v->kind() != TweenValue::Kind::Number) {
        WrongKind(axes[i], "a number", *v);
        continue;
      }
      // With an aim, the target comes from that object, so a number written into r.target would
      // have no use.
      if (r.aim) {
        Error("\"" + std::string(axes[i]) + "\" is ignored beside an object as \"" + key + "\"");
        continue;
      }
      (i == 0 ? r.target.x : i == 1 ? r.target.y : r.target.z) = v->number();
      r.mask |= uint8_t(1 << i);
    }
    // Also reached when axes were given but none was a number, since those were skipped without
    // setting a bit.
    if (r.mask == 0) {
      Error(std::string("needs \"") + key + "\" (or \"x\", \"y\", \"z\"); not started");
      return {};
    }

    Number("time", r.duration);
    float speed = 0;
    // Number returns true for an absent key too, so the test for a positive speed is what detects
    // one. A speed of 0 is treated as not given.
    if (Number("speed", speed) && speed > 0) r.speed = speed;
    Number("delay", r.delayLeft);
    ReadEase(r);
    ReadLoop(r);
    // Must be read before the From step below, which reads and writes the object's property with
    // r.local.
    Flag("islocal", r.local);
    Flag("ignoretimescale", r.ignoreTimeScale);
    if (TakesSpace()) ReadSpace(r);

    // Filled first and attached only if some callback was found; otherwise the allocation is
    // dropped on return.
    auto calls = std::make_unique<Tweens::Callbacks>();
    bool any = false;
    ReadCallback("onstart", calls->start, any);
    ReadCallback("onupdate", calls->update, any);
    ReadCallback("oncomplete", calls->complete, any);
    if (any) r.calls = std::move(calls);

    if (mode == Mode::From) {
      // The object jumps to the given value now and tweens back to where it was.
      Prop p = PropOf(uint8_t(op));
      // Read before the write below, because this value becomes the tween's target; afterwards the
      // object has already jumped.
      Vec3 here = ReadProp(p, *obj, r.local);
      Vec3 given = r.target;
      if (r.aim) {
        given = ReadProp(p, *r.aim.get(), r.local);
        // The aim's value has been taken as it is now, so the aim is cleared and the record goes
        // on with a fixed target.
        r.aim.reset();
      }
      // Happens during the call, so the jump does not wait for "delay". With the object at (0, 0,
      // 0) and only "x" 5 given, it goes to (5, 0, 0) and the tween leads back to (0, 0, 0).
      WriteProp(p, *obj, r.local, Masked(here, given, r.mask));
      r.target = here;
      // The target is now a complete position, scale or rotation, whatever axes were given, so all
      // three are set.
      r.mask = 7;
    }
    return TweenHandle(tw->Add(std::move(r)));
  }
};

// ---- the hash-argument package ----------------------------------------------------
#define HT_TWEEN_OP(Name, OpValue, ModeValue)                          \
  TweenHandle Tween::Name(GameObject* obj, const TweenArgs& args) {    \
    return TweenBuilder{#Name, OpValue, ModeValue, obj, args}.Build(); \
  }
// To and From pairs pass the same op and differ only in mode. Build resolves From itself, so the
// subsystem receives an ordinary To record.
HT_TWEEN_OP(MoveTo, Tweens::Op::MoveTo, Mode::To)
HT_TWEEN_OP(MoveFrom, Tweens::Op::MoveTo, Mode::From)
HT_TWEEN_OP(MoveAdd, Tweens::Op::MoveBy, Mode::Amount)
HT_TWEEN_OP(ScaleTo, Tweens::Op::ScaleTo, Mode::To)
HT_TWEEN_OP(ScaleFrom, Tweens::Op::ScaleTo, Mode::From)
HT_TWEEN_OP(RotateTo, Tweens::Op::RotateTo, Mode::To)
HT_TWEEN_OP(RotateFrom, Tweens::Op::RotateTo, Mode::From)
HT_TWEEN_OP(RotateBy, Tweens::Op::RotateBy, Mode::Amount)
HT_TWEEN_OP(ShakePosition, Tweens::Op::ShakePosition, Mode::Amount)
HT_TWEEN_OP(ShakeRotation, Tweens::Op::ShakeRotation, Mode::Amount)
HT_TWEEN_OP(ShakeScale, Tweens::Op::ShakeScale, Mode::Amount)
HT_TWEEN_OP(PunchPosition, Tweens::Op::PunchPosition, Mode::Amount)
HT_TWEEN_OP(PunchRotation, Tweens::Op::PunchRotation, Mode::Amount)
HT_TWEEN_OP(PunchScale, Tweens::Op::PunchScale, Mode::Amount)
#undef HT_TWEEN_OP

// ---- the sequence package ---------------------------------------------------------
TweenHandle TweenBuilder::Seq(const char* opName, Op op, GameObject* obj, Vec3 target,
                              float duration, std::string_view ease, SeqTween::Options&& options) {
  // Prefix for the messages about a bad ease, duration or delay below.
  std::string where = std::string("SeqTween.") + opName + " on " + ObjectName(obj);
  if (!obj) {
    Log::Error(std::string("SeqTween.") + opName + ": no object to tween");
    return {};
  }
  Tweens* tw = Tweens::Instance();
  if (!tw) return {};
  Tweens::Rec r;
  r.obj = obj;
  r.op = op;
  r.package = Tweens::Package::Seq;
  r.local = true;
  r.target = target;
  // An anchor has only x and y, 1 | 2 = 3, so the z that AnchorPos fills with 0 takes no part.
  r.mask = op == Tweens::Op::SeqAnchor ? 3 : 7;
  // Set before parsing, so an unknown ease name falls back to the curve the message names.
  r.ease = EaseType::easeOutQuad;
  if (auto e = ParseEase(ease))
    r.ease = *e;
  else
    Log::Error(where + ": unknown ease \"" + std::string(ease) + "\"; using out-quad");
  // Unlike the hash package, which keeps the record's default, a bad duration is replaced by 0 and
  // the tween still starts. The same holds for the delay.
  if (!std::isfinite(duration) || duration < 0) {
    Log::Error(where + ": duration " + Num(duration) + " is negative; using 0");
    duration = 0;
  }
  if (!std::isfinite(options.delay) || options.delay < 0) {
    Log::Error(where + ": delay " + Num(options.delay) + " is negative; using 0");
    options.delay = 0;
  }
  r.duration = duration;
  r.delayLeft = options.delay;
  r.ignoreTimeScale = options.ignoreTimeScale;
  // Moved out of options, which is the public function's own by-value copy, so neither this nor
  // the corrected delay reaches the caller's object.
  r.onComplete = std::move(options.onComplete);
  return TweenHandle(tw->Add(std::move(r)));
}

TweenHandle SeqTween::Scale(Transform& t, Vec3 target, float duration, std::string_view ease,
                            Options options) {
  return TweenBuilder::Seq("Scale", Tweens::Op::SeqScale, t.gameObject(), target, duration, ease,
                           std::move(options));
}

// Takes a pointer that may be null; Seq reports that and returns an empty handle.
TweenHandle SeqTween::Scale(GameObject* obj, Vec3 target, float duration, std::string_view ease,
                            Options options) {
  return TweenBuilder::Seq("Scale", Tweens::Op::SeqScale, obj, target, duration, ease,
                           std::move(options));
}

TweenHandle SeqTween::AnchorPos(GameObject* obj, Vec2 target, float duration, std::string_view ease,
                                Options options) {
  return TweenBuilder::Seq("AnchorPos", Tweens::Op::SeqAnchor, obj, {target.x, target.y, 0},
                           duration, ease, std::move(options));
}

}  // namespace ht
