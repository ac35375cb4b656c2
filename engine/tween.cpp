// The hash-argument package's queries, the sequence package's kill, handles, and
// the subsystem that steps every tween. Eases are in tween_ease.cpp; building a
// tween from its arguments is in tween_args.cpp.
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/component_tween.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/tween_internal.h"

namespace ht {
using namespace tween_detail;
namespace {

// The instance that handles and the static calls reach. The constructor sets it and the destructor
// clears it, so it has to be checked for null before use.
Tweens* g_current = nullptr;

// Wraps a turn into -180..180 so that it goes the short way: 350 becomes -10 and -270 becomes 90.
// fmod keeps the sign of its input, hence the two corrections; exactly 180 or -180 is left as it
// is.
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

// Fits a stored callback argument to what the operation takes.
bool AdaptArg(const ArgValue& given, ArgKind kind, ArgValue& out) {
  // Numbers are held as float, so an Int operation takes only whole ones: 3.0 arrives as 3, while
  // 2.5 is refused. An operation without a parameter drops whatever was given. There is no
  // conversion between kinds, and `out` is untouched when the result is false.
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
  // Turns false once a handler destroys the object, which ends the loop before `g` is read again.
  Ref<GameObject> keep(g);
  bool found = false;
  // By index and re-checked: a handler may add components or destroy the object.
  for (size_t i = 0; keep && i < g->components().size(); ++i) {
    Component* c = g->components()[i].get();
    if (c->destroyPendingFlag() || !c->type()) continue;
    const OpInfo* info = c->type()->FindOp(op);
    if (!info) continue;
    // Set before the argument is checked, so a mismatch logs its own error and not also the
    // warning that no component has the operation.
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

// ---- handles ----------------------------------------------------------------------
bool TweenHandle::IsRunning() const {
  // Tests g_current directly, since Instance() would log an error when there is no engine. An
  // object that is inactive gives false at once, before the next phase drops its tween.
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

namespace {
// Which hash operations a Stop / Count type name covers; false for an unknown name.
bool TypeMatcher(std::string_view type, uint8_t (&ops)[3], int& n) {
  using Op = uint8_t;
  // The numbers are positions in Tweens::Op (0 is MoveTo, 10 is PunchScale), so reordering that
  // enum means changing them here. No type covers more than three operations, which is the size of
  // `ops`.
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
  // The callback only marks records dead, so neither list changes size during the walk. Stopping
  // is therefore fine from inside a tween's own callback, and a Count right afterwards no longer
  // includes them.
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
  // Components can outlive the subsystem, so each one is detached here and keeps no pointer to it.
  // Holes left by Unregister are null.
  for (ComponentTween* c : components_)
    if (c) {
      c->owner_ = nullptr;
      c->slot_ = -1;
    }
  // A newer instance may have taken over g_current, and it must stay reachable.
  if (g_current == this) g_current = nullptr;
}

Tweens* Tweens::Instance() {
  if (!g_current) Log::Error("tweens: no engine instance; create an ht::Engine first");
  return g_current;
}

void Tweens::OnPhase(FramePhase phase) {
  if (phase == FramePhase::LateUpdate) Advance(TimeState::deltaTime, TimeState::unscaledDeltaTime);
}

// Serials start at 1 and only grow, which leaves 0 for the empty handle and keeps both lists
// sorted for FindRec.
uint64_t Tweens::Add(Rec&& rec) {
  rec.serial = nextSerial_++;
  // Counted from the next tween phase: kept aside until then, also so that recs_
  // never moves while a phase walks it.
  incoming_.push_back(std::move(rec));
  return incoming_.back().serial;
}

// Returns a pointer into a vector: use it at once, because an Add or the next phase can move the
// record.
Tweens::Rec* Tweens::FindRec(uint64_t serial) {
  // Both lists stay sorted by serial: records are only appended and erased.
  for (auto* list : {&recs_, &incoming_}) {
    auto it = std::lower_bound(list->begin(), list->end(), serial,
                               [](const Rec& r, uint64_t s) { return r.serial < s; });
    if (it != list->end() && it->serial == serial) return &*it;
  }
  return nullptr;
}

// Only marks the record, so references held by Step or a walk stay valid. Advance erases dead
// records after its walk, and skips those still in incoming_ when it merges the list.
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
    // Every serial in incoming_ is higher than those in recs_, so appending in order keeps recs_
    // sorted.
    for (Rec& r : incoming_)
      if (!r.dead) recs_.push_back(std::move(r));
    incoming_.clear();
  }
  advancing_ = true;
  // recs_ does not change size while walked (new tweens go to incoming_).
  for (Rec& r : recs_)
    if (!r.dead) Step(r, r.ignoreTimeScale ? unscaledDt : dt);
  // The count is taken up front, so a component registered during the walk waits for the next
  // phase. Access is by index because registering may reallocate the vector, and an entry may turn
  // null when a component unregisters.
  for (size_t i = 0, n = components_.size(); i < n; ++i)
    if (ComponentTween* c = components_[i]) c->Advance(dt, unscaledDt);
  advancing_ = false;
  if (anyDead_) {
    std::erase_if(recs_, [](const Rec& r) { return r.dead; });
    anyDead_ = false;
  }
  if (componentHoles_) {
    std::erase(components_, nullptr);
    // Removing the holes shifts later components down, so each stored slot must be rewritten or
    // Unregister would miss its entry.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->slot_ = int(i);
    componentHoles_ = false;
  }
}

// Fixes a tween's start and end values once its delay is over, so it sets out from where the
// object is now and not from where it was when the tween was made.
void Tweens::Begin(Rec& r, GameObject& g) {
  Prop p = PropOf(uint8_t(r.op));
  Vec3 here = ReadProp(p, g, r.local);
  // A nonzero generation means that a target object was given, which tells one that has since been
  // destroyed from none at all.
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
  // Axes the caller left out take the current value and so do not move.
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
      // `to` may lie outside the usual range so that the turn is short: from 350 to 10 the
      // difference of -340 wraps to 20, giving 370. `end` keeps the 10 that was asked for, and
      // Land writes that.
      r.to = {here.x + ShortAngle(given.x - here.x), here.y + ShortAngle(given.y - here.y),
              here.z + ShortAngle(given.z - here.z)};
      r.end = given;
      break;
    case Op::MoveBy: {
      Vec3 offset = r.target;
      if (r.space == Space::Self)
        offset = Rotate2D(
            offset, r.local ? g.transform.localEulerAngles().z : g.transform.worldRotationZ());
      else if (r.local && g.parent())
        offset = g.parent()->transform.WorldMatrix().Inverse().ApplyVector(offset);
      r.to = r.end = here + offset;
      break;
    }
    case Op::RotateBy:
      r.to = r.end = here + r.target;
      break;
    case Op::PunchPosition:
      r.to = r.space == Space::Self ? Rotate2D(r.target, r.local ? g.transform.localEulerAngles().z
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
    // Relies on the shakes and punches being adjacent in Op. For them `to` is itself the amount,
    // so its length is the distance. Moving 300 units at speed 100 takes 3 s; no distance gives a
    // duration of 0.
    bool amountOp = r.op >= Op::ShakePosition && r.op <= Op::PunchScale;
    float distance = amountOp ? r.to.Length() : (r.to - r.from).Length();
    r.duration = distance / r.speed;
  }
  // Take over from running tweens of the same kind on this object.
  int kind = KindOf(uint8_t(r.op));
  Id id = r.obj.id();
  // Tweens still waiting out a delay are spared, as they take over themselves later. Searching
  // recs_ is enough, because a tween only starts in Step, which runs on that list.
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
        // A xorshift step, which needs a nonzero state: from zero it would yield zero forever. The
        // top 24 bits divided by 2^23 give 0 to just under 2, and subtracting 1 centres that on 0.
        shakeState_ ^= shakeState_ << 13;
        shakeState_ ^= shakeState_ >> 7;
        shakeState_ ^= shakeState_ << 17;
        return float(shakeState_ >> 40) / float(1 << 23) - 1.0f;  // -1..1
      };
      // At a quarter of the way an amount of 8 moves the axis by at most 6 either way.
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

// Writes the stored end value instead of a sampled one, so no interpolation error remains.
void Tweens::Land(Rec& r, GameObject& g) {
  WriteProp(PropOf(uint8_t(r.op)), g, r.local, r.end);
}

// A function takes precedence over an operation name, and with neither set nothing happens.
void Tweens::Fire(Rec& r, Callback Callbacks::*which) {
  Callback& cb = (*r.calls).*which;
  if (cb.fn) {
    cb.fn();
    return;
  }
  if (cb.op.empty()) return;
  // hasTarget keeps a chosen target that has been destroyed from falling back to the tween's own
  // object.
  GameObject* target = cb.hasTarget ? cb.target.get() : r.obj.get();
  if (!target) {
    Log::Warning(std::string("tween callback \"") + cb.op + "\": its target object is gone");
    return;
  }
  CallByName(target, cb.op, cb.param, "tween callback on " + ObjectName(r.obj.get()));
}

void Tweens::Step(Rec& r, float dt) {
  GameObject* g = r.obj.get();
  // Applies during the delay as well, and ends the tween without any callback.
  if (!g || !g->activeInHierarchy()) return Kill(r);
  float run = dt;
  if (!r.started) {
    // With a delay of 0.5 and phases of 0.2, 0.3 and then 0.1 are left; the third phase reaches
    // -0.1, so the tween starts with 0.1 already run.
    r.delayLeft -= dt;
    if (r.delayLeft > kEps) return;
    run = std::max(0.0f, -r.delayLeft);  // what is left of this phase after the delay
    r.delayLeft = 0;
    Begin(r, *g);
    // The start callback may have killed the tween or destroyed or deactivated its object, so
    // everything is checked again.
    if (r.dead || !(g = r.obj.get()) || !g->activeInHierarchy()) return Kill(r);
  }
  r.elapsed += run;
  for (;;) {
    // The tolerance lets a tween finish in this frame when its summed steps fall short of the
    // duration only by rounding.
    if (r.elapsed + kEps < r.duration) {
      float t = r.elapsed / r.duration;
      // Feeding the curve 1 - t makes the way back retrace the way out.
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
        // Moved into a local, so whatever the function captured is released when this block ends
        // and not when the record is erased.
        auto done = std::move(r.onComplete);
        done();
      }
      return;
    }
    // A looping tween: the cycle ends here and the next one begins.
    // Float noise of the summed steps is not carried into the next cycle.
    r.elapsed = r.elapsed - r.duration > kEps ? r.elapsed - r.duration : 0.0f;
    // Each pass consumes one cycle: 2.5 s elapsed on a 1 s tween runs two completions, flips the
    // direction twice and then samples at 0.5.
    if (r.loop == LoopType::pingPong) r.reversed = !r.reversed;
    if (r.calls) {
      Fire(r, &Callbacks::complete);
      if (r.dead || !(g = r.obj.get()) || !g->activeInHierarchy()) return Kill(r);
    }
    // A cycle this short can never satisfy the test at the top of the loop, so without this exit
    // the loop would not end. Such a tween completes one cycle per phase.
    if (r.duration <= kEps) {
      Sample(r, *g, r.reversed ? 0.0f : 1.0f);
      return;
    }
  }
}

void Tweens::Register(ComponentTween* c) {
  // Registering twice is harmless; a second entry would advance the component twice per phase.
  if (c->owner_ == this) return;
  c->owner_ = this;
  c->slot_ = int(components_.size());
  components_.push_back(c);
}

void Tweens::Unregister(ComponentTween* c) {
  if (c->owner_ != this) return;
  if (c->slot_ >= 0 && size_t(c->slot_) < components_.size() &&
      components_[size_t(c->slot_)] == c) {
    // Leaves a hole instead of erasing, so the other components' slots and a walk in progress stay
    // correct. Advance closes the holes afterwards.
    components_[size_t(c->slot_)] = nullptr;
    componentHoles_ = true;
  }
  c->owner_ = nullptr;
  c->slot_ = -1;
}

HT_SUBSYSTEM(Tweens, 50);

}  // namespace ht
