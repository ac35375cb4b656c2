// The hint hands of one tool, one at a time: of the hands still up, only the
// first whose target still waits is drawn, so a child sees the next thing to do
// and not a field of hands covering the teeth. A hand goes for good when the
// tool hides it or when its target is done (gone, switched off, its collider off
// or faded out), and the next one shows.
#pragma once
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/object.h"

namespace ht {

class HintSequence : public Behaviour {
 public:
  // One target per hand, in the order of the hands (the children); a hand
  // without a target waits until the tool hides it.
  std::vector<Ref<GameObject>> targets;

  void OnEnable() override { Pick(); }
  void Update() override { Pick(); }

 private:
  void Pick();
  // Each hand with its target, as laid out: a tool may destroy a hand, which
  // must not hand its target to the next one.
  struct Pair {
    Ref<GameObject> hand, target;
    bool hasTarget = false;
  };
  std::vector<Pair> pairs_;
  bool paired_ = false;
};

// Whether a target still waits for its tool.
bool TargetWaits(const GameObject* target);

}  // namespace ht
