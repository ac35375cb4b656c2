/*
 * Turns a behaviour's routine and delayed-call requests into work for the engine's scheduler,
 * filed under the behaviour's id and a name. Operations are found by name through the reflected
 * type. Delayed calls are themselves routines, told apart by a name prefix and a flag given at the
 * start.
 */
#include "engine/behaviour.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/reflect.h"

namespace ht {
namespace {
// Takes a Ref and its own copy of the name, because it outlives the call that made it. The
// component may be gone after the wait, so it is looked up again.
Routine DelayedCall(float delay, Ref<Component> self, std::string op) {
  co_await WaitForSeconds(delay);
  Component* c = self.get();
  if (!c || !c->type()) co_return;
  if (const OpInfo* info = c->type()->FindOp(op)) info->call(c, ArgValue{});
}
// The prefix keeps a delayed call to "Fire" apart from a routine named "Fire" in lookups by name.
std::string InvokeName(std::string_view op) {
  return "invoke:" + std::string(op);
}
}  // namespace

RoutineHandle Behaviour::StartCoroutine(Routine routine, std::string name) {
  if (!gameObject() || !gameObject()->activeInHierarchy()) {
    Log::Error("cannot start routine \"" + name + "\": \"" +
               (gameObject() ? gameObject()->Path() : "?") + "\" is not active");
    return {};
  }
  return Engine::Get().scheduler().Start(std::move(routine), this, std::move(name), false);
}

RoutineHandle Behaviour::StartCoroutine(std::string_view routineName) {
  return StartRoutineByName(this, routineName);
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
  if (handle) Engine::Get().scheduler().Stop(handle.serial());
}
void Behaviour::StopCoroutine(std::string_view name) {
  Engine::Get().scheduler().StopNamed(id(), name);
}
void Behaviour::StopAllCoroutines() {
  Engine::Get().scheduler().StopOwner(id(), false);
}
bool Behaviour::IsRunning(std::string_view name) const {
  return Engine::Get().scheduler().HasNamed(id(), name);
}

void Behaviour::Invoke(std::string_view operation, float delay) {
  // Checked now so that a wrong name is logged at the call; after the delay, DelayedCall would
  // just do nothing.
  const OpInfo* info = type() ? type()->FindOp(operation) : nullptr;
  if (!info) {
    Log::Error("Invoke: " + typeName() + " has no operation \"" + std::string(operation) + "\"");
    return;
  }
  Engine::Get().scheduler().Start(DelayedCall(delay, Ref<Component>(this), std::string(operation)),
                                  this, InvokeName(operation), true);
}

void Behaviour::CancelInvoke(std::string_view operation) {
  auto& s = Engine::Get().scheduler();
  // Named stops skip delayed calls on purpose; stop them through the owner scan.
  s.StopDelayed(id(), InvokeName(operation));
}
void Behaviour::CancelInvoke() {
  Engine::Get().scheduler().StopDelayed(id(), {});
}
bool Behaviour::IsInvoking(std::string_view operation) const {
  return Engine::Get().scheduler().HasNamed(id(), InvokeName(operation));
}

RoutineHandle StartRoutineByName(Component* c, std::string_view name) {
  auto* b = dynamic_cast<Behaviour*>(c);
  const OpInfo* op = c && c->type() ? c->type()->FindOp(name) : nullptr;
  // A null component also ends here, since the cast then gives null. An operation that exists but
  // is not a routine is refused too.
  if (!b || !op || !op->routine) {
    Log::Error("no routine named \"" + std::string(name) + "\" on " + (c ? c->typeName() : "?"));
    return {};
  }
  return b->StartCoroutine(op->routine(c), std::string(name));
}

}  // namespace ht
