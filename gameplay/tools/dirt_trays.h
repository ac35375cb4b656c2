// The trays beside the patient that the pick tools drop their dirt into. Each
// waits out of view, slides in by its position tween when the first piece is
// picked, and shows every piece dropped into it; the tool slides it out again.
#pragma once
#include "engine/behaviour.h"
#include "engine/component_tween.h"

namespace ht {

class BlackDirtTray : public Behaviour {
 public:
  // The slide in; its from/to values are design-time data.
  Ref<TweenPosition> _tweenPosition;
  // The piece shown lying in the tray.
  Ref<GameObject> dirt;

  void Start() override;
  void TweenEnable();
  void Dirt();
};

// The leaf and the wood trays are laid out alike; each is a behaviour type of
// its own in the scene data.
template <class Kind>
class PieceTray : public Behaviour {
 public:
  Ref<GameObject> leaf1, leaf2, leaf3;
  Ref<TweenPosition> _tweenPosition;

  void Start() override;
  void TweenEnable();
  void Leaf1();
  void Leaf2();
  void Leaf3();
};

struct LeafPieces;
struct WoodPieces;
using LeafDirtTray = PieceTray<LeafPieces>;
using WoodDirtTray = PieceTray<WoodPieces>;
extern template class PieceTray<LeafPieces>;
extern template class PieceTray<WoodPieces>;

}  // namespace ht
