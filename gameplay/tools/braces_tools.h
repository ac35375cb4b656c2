// The braces cream and the braces: each is carried to two spots on the crooked
// front teeth, one spot per trip, and the step is over once both are served.
#pragma once
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tool_family.h"

namespace ht {

// What both braces tools have beyond the family: a contact and a final return of
// their own (each tool writes them), and the two hint parents shown while the
// tool is held.
template <class Self>
class BracesToolBehaviour : public ToolBehaviour<Self> {
 public:
  static constexpr int kSpots = 2;
  Ref<GameplayMainManager> _gameplayMainManager;
  // Design values nothing reads.
  Vec2 moveRectSize{422, 494};
  Vec2 stationaryRectSize{209, 176};
  Ref<GameObject> hintParent1;
  Ref<GameObject> hintParent2;
  // Spots served so far.
  int32_t count = 0;
  // The spot of the latest trip, so that the spot can tell that the tool is
  // working on it.
  Ref<GameObject> workSpot;

  // A tool counts a spot only while it is still held: the first spot it locks
  // onto switches its collider off, and a second spot touched in the same
  // physics step must not be counted too (it would end the step a spot early and
  // call NextTool twice).
  bool Held() const { return !this->_boxCollider2D || this->_boxCollider2D->enabled(); }
  // Whether a spot this tool touches is the one it works on: the tool is still
  // held (its contact with the spot is still to come), or it has locked onto
  // that spot.
  bool TakesSpot(const GameObject& spot) const { return Held() || workSpot.get() == &spot; }
  void ShowHints() { SetHints({&hintParent1, &hintParent2}, true); }
  void HideHints() { SetHints({&hintParent1, &hintParent2}, false); }
};

class BracesCreamTool : public BracesToolBehaviour<BracesCreamTool> {
 public:
  static const ToolDef kDef;

  Sprite spriteOfMovableTool2;

  void OnTriggerEnter2D(Collider2D& other) override;
  Routine MoveBackE();
};

class BracesTool : public BracesToolBehaviour<BracesTool> {
 public:
  static const ToolDef kDef;

  void OnTriggerEnter2D(Collider2D& other) override;
  Routine MoveBackE();
  void GamePlayEnd() {}
};

}  // namespace ht
