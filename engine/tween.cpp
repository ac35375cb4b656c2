#include "engine/tween.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/component_tween.h"
#include "engine/log.h"
#include "engine/time.h"

namespace ht {
namespace {

// Same tolerance as routine waits, so that a tween and a wait of equal length
// end in the same frame.
constexpr float kEps = 1e-5f;
constexpr float kPi = 3.14159265358979f;

Tweens* g_current = nullptr;

bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Folds every spelling of an ease name into one: lower case, no separators, no
// "ease" prefix, and the long family names cut to the short ones.
std::string NormalizeEase(std::string_view name) {
  std::string n;
  for (char c : name)
    if (c != '-' && c != '_' && c != ' ') n += char(std::tolower(static_cast<unsigned char>(c)));
  if (n.size() > 4 && n.compare(0, 4, "ease") == 0) n.erase(0, 4);
  static const std::pair<const char*, const char*> kFamilies[] = {
      {"sinusoidal", "sine"}, {"exponential", "expo"}, {"circular", "circ"},
      {"quadratic", "quad"},  {"quartic", "quart"},    {"quintic", "quint"}};
  for (auto [longName, shortName] : kFamilies) {
    size_t at = n.find(longName);
    if (at != std::string::npos) n.replace(at, std::string_view(longName).size(), shortName);
  }
  return n;
}

float Spring(float t) {
  // Overshoots a little and settles: a damped sine whose frequency rises with t.
  float damp = std::pow(1.0f - t, 2.2f);
  return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * damp + t) * (1.0f + 1.2f * (1.0f - t));
}

float PunchCurve(float t) {
  // A kick that rings out: out and back several times, each swing smaller.
  constexpr float period = 0.3f;
  return std::exp2(-10.0f * t) * std::sin(t * 2.0f * kPi / period);
}

float ShortAngle(float d) {
  d = std::fmod(d, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

Vec3 Rotate2D(Vec3 v, float degrees) {
  float r = degrees * kPi / 180.0f;
  float c = std::cos(r), s = std::sin(r);
  return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}

enum class Prop : uint8_t { Position, Scale, Rotation, Anchor };

float ParentRotationZ(const GameObject& g) {
  return g.parent() ? g.parent()->transform.worldRotationZ() : 0.0f;
}

Vec3 ReadProp(Prop p, const GameObject& g, bool local) {
  const Transform& t = g.transform;
  switch (p) {
    case Prop::Position:
      return local ? t.localPosition : t.position();
    case Prop::Scale:
      return t.localScale;
    case Prop::Rotation:
      return local ? t.localEulerAngles
                   : Vec3{t.localEulerAngles.x, t.localEulerAngles.y, t.worldRotationZ()};
    case Prop::Anchor:
      return t.localPosition;
  }
  return {};
}

void WriteProp(Prop p, GameObject& g, bool local, Vec3 v) {
  Transform& t = g.transform;
  switch (p) {
    case Prop::Position:
      if (local || !g.parent())
        t.localPosition = v;
      else
        t.SetPosition(v);
      return;
    case Prop::Scale:
      t.localScale = v;
      return;
    case Prop::Rotation:
      t.localEulerAngles = local ? v : Vec3{v.x, v.y, v.z - ParentRotationZ(g)};
      return;
    case Prop::Anchor:
      t.localPosition.x = v.x;
      t.localPosition.y = v.y;
      return;
  }
}

Vec3 Masked(Vec3 current, Vec3 given, uint8_t mask) {
  return {mask & 1 ? given.x : current.x, mask & 2 ? given.y : current.y,
          mask & 4 ? given.z : current.z};
}

std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(v));
  return buf;
}

std::string ObjectName(const GameObject* g) {
  return g ? "\"" + g->Path() + "\"" : std::string("<no object>");
}

// Fits a stored callback argument to what the operation takes.
bool AdaptArg(const ArgValue& given, ArgKind kind, ArgValue& out) {
  switch (kind) {
    case ArgKind::None:
      out = std::monostate{};
      return true;
    case ArgKind::Bool:
      if (!std::holds_alternative<bool>(given)) return false;
      out = given;
      return true;
    case ArgKind::Int: {
      auto* f = std::get_if<float>(&given);
      if (!f || *f != std::floor(*f)) return false;
      out = int(*f);
      return true;
    }
    case ArgKind::Float:
      if (!std::holds_alternative<float>(given)) return false;
      out = given;
      return true;
    case ArgKind::String:
      if (!std::holds_alternative<std::string>(given)) return false;
      out = given;
      return true;
  }
  return false;
}

// Calls `op` on every component of `g` that registered it, as the engine's
// send-by-name does; `what` names the tween in log lines.
void CallByName(GameObject* g, const std::string& op, const ArgValue& param,
                std::string_view what) {
  Ref<GameObject> keep(g);
  bool found = false;
  // By index and re-checked: a handler may add components or destroy the object.
  for (size_t i = 0; keep && i < g->components().size(); ++i) {
    Component* c = g->components()[i].get();
    if (c->destroyPendingFlag() || !c->type()) continue;
    const OpInfo* info = c->type()->FindOp(op);
    if (!info) continue;
    found = true;
    ArgValue arg;
    if (!AdaptArg(param, info->arg, arg)) {
      Log::Error(std::string(what) + ": " + c->typeName() + "." + op + " takes " +
                 ArgKindName(info->arg) + "; the tween's params do not fit, not called");
      continue;
    }
    info->call(c, arg);
  }
  if (!found && keep)
    Log::Warning(std::string(what) + ": no component of " + ObjectName(g) + " has an operation \"" +
                 op + "\"");
}

}  // namespace

// ---- eases --------------------------------------------------------------------
float Ease(EaseType type, float t) {
  using E = tweeny::easing;
  if (type == EaseType::punch) return t <= 0 || t >= 1 ? 0.0f : PunchCurve(t);
  if (t <= 0) return 0.0f;
  if (t >= 1) return 1.0f;
  switch (type) {
    case EaseType::easeInQuad:
      return E::quadraticIn.run(t, 0.0f, 1.0f);
    case EaseType::easeOutQuad:
      return E::quadraticOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInOutQuad:
      return E::quadraticInOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInCubic:
      return E::cubicIn.run(t, 0.0f, 1.0f);
    case EaseType::easeOutCubic:
      return E::cubicOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInOutCubic:
      return E::cubicInOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInQuart:
      return E::quarticIn.run(t, 0.0f, 1.0f);
    case EaseType::easeOutQuart:
      return E::quarticOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInOutQuart:
      return E::quarticInOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInQuint:
      return E::quinticIn.run(t, 0.0f, 1.0f);
    case EaseType::easeOutQuint:
      return E::quinticOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInOutQuint:
      return E::quinticInOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInSine:
      return E::sinusoidalIn.run(t, 0.0f, 1.0f);
    case EaseType::easeOutSine:
      return E::sinusoidalOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInOutSine:
      return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
    // The exponential curves are Penner's, as tweeny has them, but with exp2f in
    // place of tweeny's powf(2, x): easeOutExpo is the default ease, so it is on
    // the hot path of most tweens, and powf costs three times as much.
    case EaseType::easeInExpo:
      return std::exp2(10.0f * (t - 1.0f));
    case EaseType::easeOutExpo:
      return 1.0f - std::exp2(-10.0f * t);
    case EaseType::easeInOutExpo:
      return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f)
                      : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
    case EaseType::easeInCirc:
      return E::circularIn.run(t, 0.0f, 1.0f);
    case EaseType::easeOutCirc:
      return E::circularOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInOutCirc:
      return E::circularInOut.run(t, 0.0f, 1.0f);
    case EaseType::linear:
      return t;
    case EaseType::spring:
      return Spring(t);
    case EaseType::easeInBounce:
      return E::bounceIn.run(t, 0.0f, 1.0f);
    case EaseType::easeOutBounce:
      return E::bounceOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInOutBounce:
      return E::bounceInOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInBack:
      return E::backIn.run(t, 0.0f, 1.0f);
    case EaseType::easeOutBack:
      return E::backOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInOutBack:
      return E::backInOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInElastic:
      return E::elasticIn.run(t, 0.0f, 1.0f);
    case EaseType::easeOutElastic:
      return E::elasticOut.run(t, 0.0f, 1.0f);
    case EaseType::easeInOutElastic:
      return E::elasticInOut.run(t, 0.0f, 1.0f);
    case EaseType::punch:
      break;
  }
  return t;
}

std::optional<EaseType> ParseEase(std::string_view name) {
  std::string n = NormalizeEase(name);
  if (n.empty()) return std::nullopt;
  for (int i = 0; i < kEaseTypeCount; ++i)
    if (NormalizeEase(EnumInfo<EaseType>::names[i]) == n) return EaseType(i);
  return std::nullopt;
}

const char* EaseName(EaseType type) {
  int i = int(type);
  return i >= 0 && i < kEaseTypeCount ? EnumInfo<EaseType>::names[i] : "?";
}

static_assert(std::size(EnumInfo<EaseType>::names) == size_t(kEaseTypeCount));

// ---- argument tables -------------------------------------------------------------
const char* TweenValue::KindName(Kind k) {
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
  return "?";
}

TweenArgs& TweenArgs::Set(std::string_view key, TweenValue value) {
  for (auto& a : args_)
    if (SameKey(a.key, key)) {
      a.value = std::move(value);
      return *this;
    }
  args_.emplace_back(key, std::move(value));
  return *this;
}

const TweenValue* TweenArgs::Find(std::string_view key) const {
  // Later entries win, as they would in a hash table filled in order.
  for (auto it = args_.rbegin(); it != args_.rend(); ++it)
    if (SameKey(it->key, key)) return &it->value;
  return nullptr;
}

// ---- handles ----------------------------------------------------------------------
bool TweenHandle::IsRunning() const {
  if (!g_current || !serial_) return false;
  Tweens::Rec* r = g_current->FindRec(serial_);
  if (!r || r->dead) return false;
  GameObject* g = r->obj.get();
  return g && g->activeInHierarchy();
}

void TweenHandle::Kill() const {
  if (!g_current || !serial_) return;
  if (Tweens::Rec* r = g_current->FindRec(serial_)) g_current->Kill(*r);
}

// ---- building a tween from its arguments -------------------------------------------
namespace {
enum class Mode { To, From, Amount };

Prop PropOf(uint8_t op) {
  switch (op) {
    case 0:  // MoveTo
    case 1:  // MoveBy
    case 5:  // ShakePosition
    case 8:  // PunchPosition
      return Prop::Position;
    case 2:   // ScaleTo
    case 7:   // ShakeScale
    case 10:  // PunchScale
    case 11:  // SeqScale
      return Prop::Scale;
    case 12:  // SeqAnchor
      return Prop::Anchor;
    default:
      return Prop::Rotation;
  }
}

// Tweens of one kind on one object take over from each other.
int KindOf(uint8_t op) {
  switch (op) {
    case 0:
    case 1:
    case 12:
      return 0;  // move
    case 2:
    case 11:
      return 1;  // scale
    case 3:
    case 4:
      return 2;  // rotate
    default:
      return int(op);  // each shake and punch of one property is its own kind
  }
}
}  // namespace

struct TweenBuilder {
  using Op = Tweens::Op;
  const char* opName;
  Op op;
  Mode mode;
  GameObject* obj;
  const TweenArgs& args;

  std::string Where() const { return std::string("Tween.") + opName + " on " + ObjectName(obj); }
  void Error(const std::string& msg) const { Log::Error(Where() + ": " + msg); }
  void WrongKind(std::string_view key, const char* wanted, const TweenValue& v) const {
    Error("\"" + std::string(key) + "\" must be " + wanted + ", found " +
          TweenValue::KindName(v.kind()) + "; ignored");
  }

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
  bool TakesSpace() const {
    return op == Op::MoveBy || op == Op::RotateBy || op == Op::PunchPosition ||
           op == Op::PunchRotation || op == Op::PunchScale;
  }

  bool KnownKey(std::string_view k) const {
    static const char* kCommon[] = {"x",     "y",        "z",        "time",    "speed",
                                    "delay", "easetype", "looptype", "islocal", "ignoretimescale"};
    for (const char* c : kCommon)
      if (SameKey(k, c)) return true;
    if (SameKey(k, TargetKey())) return true;
    if (TakesSpace() && SameKey(k, "space")) return true;
    for (const char* cb : {"onstart", "onupdate", "oncomplete"})
      for (const char* suffix : {"", "target", "params"})
        if (SameKey(k, std::string(cb) + suffix)) return true;
    return false;
  }

  // Reads a number argument (never negative); false (with an error) when it is
  // there but wrong.
  bool Number(const char* key, float& out) const {
    const TweenValue* v = args.Find(key);
    if (!v) return true;
    if (v->kind() != TweenValue::Kind::Number) {
      WrongKind(key, "a number", *v);
      return false;
    }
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
      if (auto e = ParseEase(v->text()))
        r.ease = *e;
      else
        Error("unknown \"easetype\" \"" + v->text() + "\"; using " + EaseName(r.ease));
    } else if (v->kind() == TweenValue::Kind::Number) {
      float n = v->number();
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
      r.loop = LoopType(int(v->number()));
    } else {
      WrongKind("looptype", "\"none\", \"loop\" or \"pingPong\"", *v);
    }
  }

  void ReadSpace(Tweens::Rec& r) const {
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
    any |= !cb.op.empty() || bool(cb.fn);
  }

  static TweenHandle Seq(const char* opName, Op op, GameObject* obj, Vec3 target, float duration,
                         std::string_view ease, SeqTween::Options&& options);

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
    r.mask = 0;
    if (target) {
      if (target->kind() == TweenValue::Kind::Vector) {
        r.target = target->vector();
        r.mask = 7;
      } else if (target->kind() == TweenValue::Kind::Object && mode != Mode::Amount) {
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
    const char* axes[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
      const TweenValue* v = args.Find(axes[i]);
      if (!v) continue;
      if (v->kind() != TweenValue::Kind::Number) {
        WrongKind(axes[i], "a number", *v);
        continue;
      }
      if (r.aim) {
        Error("\"" + std::string(axes[i]) + "\" is ignored beside an object as \"" + key + "\"");
        continue;
      }
      (i == 0 ? r.target.x : i == 1 ? r.target.y : r.target.z) = v->number();
      r.mask |= uint8_t(1 << i);
    }
    if (r.mask == 0) {
      Error(std::string("needs \"") + key + "\" (or \"x\", \"y\", \"z\"); not started");
      return {};
    }

    Number("time", r.duration);
    float speed = 0;
    if (Number("speed", speed) && speed > 0) r.speed = speed;
    Number("delay", r.delayLeft);
    ReadEase(r);
    ReadLoop(r);
    Flag("islocal", r.local);
    Flag("ignoretimescale", r.ignoreTimeScale);
    if (TakesSpace()) ReadSpace(r);

    auto calls = std::make_unique<Tweens::Callbacks>();
    bool any = false;
    ReadCallback("onstart", calls->start, any);
    ReadCallback("onupdate", calls->update, any);
    ReadCallback("oncomplete", calls->complete, any);
    if (any) r.calls = std::move(calls);

    if (mode == Mode::From) {
      // The object jumps to the given value now and tweens back to where it was.
      Prop p = PropOf(uint8_t(op));
      Vec3 here = ReadProp(p, *obj, r.local);
      Vec3 given = r.target;
      if (r.aim) {
        given = ReadProp(p, *r.aim.get(), r.local);
        r.aim.reset();
      }
      WriteProp(p, *obj, r.local, Masked(here, given, r.mask));
      r.target = here;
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

namespace {
// Which hash operations a Stop / Count type name covers; false for an unknown name.
bool TypeMatcher(std::string_view type, uint8_t (&ops)[3], int& n) {
  using Op = uint8_t;
  n = 0;
  auto add = [&](Op o) { ops[n++] = o; };
  if (SameKey(type, "move")) {
    add(0), add(1);
  } else if (SameKey(type, "scale")) {
    add(2);
  } else if (SameKey(type, "rotate")) {
    add(3), add(4);
  } else if (SameKey(type, "shake")) {
    add(5), add(6), add(7);
  } else if (SameKey(type, "punch")) {
    add(8), add(9), add(10);
  } else {
    Log::Error("Tween: unknown tween type \"" + std::string(type) +
               "\" (move, scale, rotate, shake, punch)");
    return false;
  }
  return true;
}
bool InSet(const uint8_t (&ops)[3], int n, uint8_t op) {
  for (int i = 0; i < n; ++i)
    if (ops[i] == op) return true;
  return false;
}
}  // namespace

void Tween::Stop(GameObject* obj) {
  Tweens* tw = Tweens::Instance();
  if (!tw || !obj) return;
  Id id = obj->id();
  tw->ForEach([&](Tweens::Rec& r) {
    if (r.package == Tweens::Package::Hash && r.obj.id() == id) tw->Kill(r);
  });
}

void Tween::Stop(GameObject* obj, std::string_view type) {
  Tweens* tw = Tweens::Instance();
  uint8_t ops[3];
  int n = 0;
  if (!tw || !obj || !TypeMatcher(type, ops, n)) return;
  Id id = obj->id();
  tw->ForEach([&](Tweens::Rec& r) {
    if (r.package == Tweens::Package::Hash && r.obj.id() == id && InSet(ops, n, uint8_t(r.op)))
      tw->Kill(r);
  });
}

void Tween::Stop() {
  Tweens* tw = Tweens::Instance();
  if (!tw) return;
  tw->ForEach([&](Tweens::Rec& r) {
    if (r.package == Tweens::Package::Hash) tw->Kill(r);
  });
}

int Tween::Count(GameObject* obj) {
  Tweens* tw = Tweens::Instance();
  if (!tw || !obj) return 0;
  int n = 0;
  Id id = obj->id();
  tw->ForEach([&](Tweens::Rec& r) { n += r.package == Tweens::Package::Hash && r.obj.id() == id; });
  return n;
}

int Tween::Count(GameObject* obj, std::string_view type) {
  Tweens* tw = Tweens::Instance();
  uint8_t ops[3];
  int k = 0;
  if (!tw || !obj || !TypeMatcher(type, ops, k)) return 0;
  int n = 0;
  Id id = obj->id();
  tw->ForEach([&](Tweens::Rec& r) {
    n += r.package == Tweens::Package::Hash && r.obj.id() == id && InSet(ops, k, uint8_t(r.op));
  });
  return n;
}

int Tween::Count() {
  Tweens* tw = Tweens::Instance();
  if (!tw) return 0;
  int n = 0;
  tw->ForEach([&](Tweens::Rec& r) { n += r.package == Tweens::Package::Hash; });
  return n;
}

// ---- the sequence package ---------------------------------------------------------
TweenHandle TweenBuilder::Seq(const char* opName, Op op, GameObject* obj, Vec3 target,
                              float duration, std::string_view ease, SeqTween::Options&& options) {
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
  r.mask = op == Tweens::Op::SeqAnchor ? 3 : 7;
  r.ease = EaseType::easeOutQuad;
  if (auto e = ParseEase(ease))
    r.ease = *e;
  else
    Log::Error(where + ": unknown ease \"" + std::string(ease) + "\"; using out-quad");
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
  r.onComplete = std::move(options.onComplete);
  return TweenHandle(tw->Add(std::move(r)));
}

TweenHandle SeqTween::Scale(Transform& t, Vec3 target, float duration, std::string_view ease,
                            Options options) {
  return TweenBuilder::Seq("Scale", Tweens::Op::SeqScale, t.gameObject(), target, duration, ease,
                           std::move(options));
}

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

int SeqTween::Kill(GameObject* obj) {
  Tweens* tw = Tweens::Instance();
  if (!tw || !obj) return 0;
  int n = 0;
  Id id = obj->id();
  tw->ForEach([&](Tweens::Rec& r) {
    if (r.package == Tweens::Package::Seq && r.obj.id() == id) {
      tw->Kill(r);
      ++n;
    }
  });
  return n;
}

// ---- the subsystem ------------------------------------------------------------------
Tweens::Tweens() {
  if (g_current) Log::Warning("a second tween system replaces the first");
  g_current = this;
  recs_.reserve(1024);
  incoming_.reserve(256);
  components_.reserve(256);
}

Tweens::~Tweens() {
  for (ComponentTween* c : components_)
    if (c) {
      c->owner_ = nullptr;
      c->slot_ = -1;
    }
  if (g_current == this) g_current = nullptr;
}

Tweens* Tweens::Instance() {
  if (!g_current) Log::Error("tweens: no engine instance; create an ht::Engine first");
  return g_current;
}

void Tweens::OnPhase(FramePhase phase) {
  if (phase == FramePhase::LateUpdate) Advance(TimeState::deltaTime, TimeState::unscaledDeltaTime);
}

uint64_t Tweens::Add(Rec&& rec) {
  rec.serial = nextSerial_++;
  // Counted from the next tween phase: kept aside until then, also so that recs_
  // never moves while a phase walks it.
  incoming_.push_back(std::move(rec));
  return incoming_.back().serial;
}

Tweens::Rec* Tweens::FindRec(uint64_t serial) {
  // Both lists stay sorted by serial: records are only appended and erased.
  for (auto* list : {&recs_, &incoming_}) {
    auto it = std::lower_bound(list->begin(), list->end(), serial,
                               [](const Rec& r, uint64_t s) { return r.serial < s; });
    if (it != list->end() && it->serial == serial) return &*it;
  }
  return nullptr;
}

void Tweens::Kill(Rec& r) {
  r.dead = true;
  anyDead_ = true;
}

template <class F>
void Tweens::ForEach(F&& f) {
  for (auto* list : {&recs_, &incoming_})
    for (size_t i = 0; i < list->size(); ++i) {
      Rec& r = (*list)[i];
      if (!r.dead && r.obj.get()) f(r);
    }
}

size_t Tweens::activeCount() const {
  size_t n = 0;
  for (auto* list : {&recs_, &incoming_})
    for (const Rec& r : *list) n += !r.dead && r.obj.get();
  return n;
}

void Tweens::Advance(float dt, float unscaledDt) {
  if (!incoming_.empty()) {
    for (Rec& r : incoming_)
      if (!r.dead) recs_.push_back(std::move(r));
    incoming_.clear();
  }
  advancing_ = true;
  // recs_ does not change size while walked (new tweens go to incoming_).
  for (Rec& r : recs_)
    if (!r.dead) Step(r, r.ignoreTimeScale ? unscaledDt : dt);
  for (size_t i = 0, n = components_.size(); i < n; ++i)
    if (ComponentTween* c = components_[i]) c->Advance(dt, unscaledDt);
  advancing_ = false;
  if (anyDead_) {
    std::erase_if(recs_, [](const Rec& r) { return r.dead; });
    anyDead_ = false;
  }
  if (componentHoles_) {
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->slot_ = int(i);
    componentHoles_ = false;
  }
}

void Tweens::Begin(Rec& r, GameObject& g) {
  Prop p = PropOf(uint8_t(r.op));
  Vec3 here = ReadProp(p, g, r.local);
  if (r.aim.id().generation != 0) {
    GameObject* aim = r.aim.get();
    if (!aim) {
      Log::Error(std::string("tween on ") + ObjectName(&g) +
                 ": the object it was to reach is gone; stopped");
      Kill(r);
      return;
    }
    r.target = ReadProp(p, *aim, r.local);
  }
  Vec3 given = Masked(here, r.target, r.mask);
  r.from = here;
  switch (r.op) {
    case Op::MoveTo:
    case Op::ScaleTo:
    case Op::SeqScale:
    case Op::SeqAnchor:
      r.to = r.end = given;
      break;
    case Op::RotateTo:
      r.to = {here.x + ShortAngle(given.x - here.x), here.y + ShortAngle(given.y - here.y),
              here.z + ShortAngle(given.z - here.z)};
      r.end = given;
      break;
    case Op::MoveBy: {
      Vec3 offset = r.target;
      if (r.space == Space::Self)
        offset = Rotate2D(offset,
                          r.local ? g.transform.localEulerAngles.z : g.transform.worldRotationZ());
      else if (r.local && g.parent())
        offset = g.parent()->transform.WorldMatrix().Inverse().ApplyVector(offset);
      r.to = r.end = here + offset;
      break;
    }
    case Op::RotateBy:
      r.to = r.end = here + r.target;
      break;
    case Op::PunchPosition:
      r.to = r.space == Space::Self ? Rotate2D(r.target, r.local ? g.transform.localEulerAngles.z
                                                                 : g.transform.worldRotationZ())
                                    : r.target;
      r.end = here;
      break;
    default:  // shakes and the other punches: `to` is the amount
      r.to = r.target;
      r.end = here;
      break;
  }
  if (r.speed > 0) {
    bool amountOp = r.op >= Op::ShakePosition && r.op <= Op::PunchScale;
    float distance = amountOp ? r.to.Length() : (r.to - r.from).Length();
    r.duration = distance / r.speed;
  }
  // Take over from running tweens of the same kind on this object.
  int kind = KindOf(uint8_t(r.op));
  Id id = r.obj.id();
  for (Rec& o : recs_)
    if (&o != &r && o.started && !o.dead && o.obj.id() == id && KindOf(uint8_t(o.op)) == kind)
      Kill(o);
  r.started = true;
  r.elapsed = 0;
  if (r.calls) Fire(r, &Callbacks::start);
}

void Tweens::Sample(Rec& r, GameObject& g, float q) {
  Prop p = PropOf(uint8_t(r.op));
  Vec3 v;
  switch (r.op) {
    case Op::ShakePosition:
    case Op::ShakeRotation:
    case Op::ShakeScale: {
      // A fresh random offset each frame inside an envelope that closes to nothing.
      float decay = 1.0f - q;
      auto rnd = [this] {
        shakeState_ ^= shakeState_ << 13;
        shakeState_ ^= shakeState_ >> 7;
        shakeState_ ^= shakeState_ << 17;
        return float(shakeState_ >> 40) / float(1 << 23) - 1.0f;  // -1..1
      };
      v = r.from + Vec3{r.to.x * rnd(), r.to.y * rnd(), r.to.z * rnd()} * decay;
      break;
    }
    case Op::PunchPosition:
    case Op::PunchRotation:
    case Op::PunchScale:
      v = r.from + r.to * PunchCurve(q);
      break;
    default:
      v = Vec3::Lerp(r.from, r.to, Ease(r.ease, q));
      break;
  }
  WriteProp(p, g, r.local, v);
}

void Tweens::Land(Rec& r, GameObject& g) {
  WriteProp(PropOf(uint8_t(r.op)), g, r.local, r.end);
}

void Tweens::Fire(Rec& r, Callback Callbacks::*which) {
  Callback& cb = (*r.calls).*which;
  if (cb.fn) {
    cb.fn();
    return;
  }
  if (cb.op.empty()) return;
  GameObject* target = cb.hasTarget ? cb.target.get() : r.obj.get();
  if (!target) {
    Log::Warning(std::string("tween callback \"") + cb.op + "\": its target object is gone");
    return;
  }
  CallByName(target, cb.op, cb.param, "tween callback on " + ObjectName(r.obj.get()));
}

void Tweens::Step(Rec& r, float dt) {
  GameObject* g = r.obj.get();
  if (!g || !g->activeInHierarchy()) return Kill(r);
  float run = dt;
  if (!r.started) {
    r.delayLeft -= dt;
    if (r.delayLeft > kEps) return;
    run = std::max(0.0f, -r.delayLeft);  // what is left of this phase after the delay
    r.delayLeft = 0;
    Begin(r, *g);
    if (r.dead || !(g = r.obj.get()) || !g->activeInHierarchy()) return Kill(r);
  }
  r.elapsed += run;
  for (;;) {
    if (r.elapsed + kEps < r.duration) {
      float t = r.elapsed / r.duration;
      Sample(r, *g, r.reversed ? 1.0f - t : t);
      if (r.calls) Fire(r, &Callbacks::update);
      return;
    }
    if (r.loop == LoopType::none) {
      Land(r, *g);
      Kill(r);  // before the calls, so that they see it finished
      if (r.calls) {
        Fire(r, &Callbacks::update);
        Fire(r, &Callbacks::complete);
      }
      if (r.onComplete) {
        auto done = std::move(r.onComplete);
        done();
      }
      return;
    }
    // A looping tween: the cycle ends here and the next one begins.
    // Float noise of the summed steps is not carried into the next cycle.
    r.elapsed = r.elapsed - r.duration > kEps ? r.elapsed - r.duration : 0.0f;
    if (r.loop == LoopType::pingPong) r.reversed = !r.reversed;
    if (r.calls) {
      Fire(r, &Callbacks::complete);
      if (r.dead || !(g = r.obj.get()) || !g->activeInHierarchy()) return Kill(r);
    }
    if (r.duration <= kEps) {
      Sample(r, *g, r.reversed ? 0.0f : 1.0f);
      return;
    }
  }
}

void Tweens::Register(ComponentTween* c) {
  if (c->owner_ == this) return;
  c->owner_ = this;
  c->slot_ = int(components_.size());
  components_.push_back(c);
}

void Tweens::Unregister(ComponentTween* c) {
  if (c->owner_ != this) return;
  if (c->slot_ >= 0 && size_t(c->slot_) < components_.size() &&
      components_[size_t(c->slot_)] == c) {
    components_[size_t(c->slot_)] = nullptr;
    componentHoles_ = true;
  }
  c->owner_ = nullptr;
  c->slot_ = -1;
}

HT_SUBSYSTEM(Tweens, 50);

}  // namespace ht
