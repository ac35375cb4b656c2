// Behaviours are components with timed routines and delayed calls. Game code
// derives from Behaviour; engine-only components derive from Component.
#pragma once
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/routine.h"

namespace ht {

class Behaviour : public Component {
 public:
  // Starts `routine` now (it runs to its first wait before this returns). Fails
  // with a log line when the object is not active. Routines stop when the object
  // is deactivated or destroyed, not when only this behaviour is disabled.
  RoutineHandle StartCoroutine(Routine routine, std::string name = {});
  // Starts the routine operation registered under `routineName` for this type.
  RoutineHandle StartCoroutine(std::string_view routineName);
  void StopCoroutine(RoutineHandle handle);
  // Stops every routine this behaviour started under `name`.
  void StopCoroutine(std::string_view name);
  void StopAllCoroutines();
  bool IsRunning(std::string_view name) const;

  // Calls the registered operation `operation` after `delay` seconds of game time.
  // Delayed calls survive deactivation and are dropped when the behaviour is destroyed.
  void Invoke(std::string_view operation, float delay);
  void CancelInvoke(std::string_view operation);
  void CancelInvoke();
  bool IsInvoking(std::string_view operation) const;
};

}  // namespace ht
