// Small helpers that behaviours of every folder use on their design-time references.
#pragma once
#include <initializer_list>
#include <string_view>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween.h"

namespace ht {

// Switches an object that may be missing from the scene data.
inline void SetActiveIfSet(const Ref<GameObject>& g, bool on) {
  if (GameObject* o = g.get()) o->SetActive(on);
}

// Shows or hides a list of objects, whichever of them exist.
inline void SetHints(std::initializer_list<const Ref<GameObject>*> hints, bool on) {
  for (const Ref<GameObject>* h : hints) SetActiveIfSet(*h, on);
}

// Hash arguments of a local tween: one target value, a time, an optional ease
// (empty: the package's default) and an optional delay.
inline TweenArgs LocalTween(const char* key, Vec3 v, float time, std::string_view ease = {},
                            float delay = 0) {
  TweenArgs a{{key, v}, {"time", time}, {"islocal", true}};
  if (!ease.empty()) a.Set("easetype", ease);
  if (delay != 0) a.Set("delay", delay);
  return a;
}

}  // namespace ht
