// The tools that pick dirt out of the mouth and drop it into a tray that slides
// in beside the patient: leaf tweezers, black-dirt scoop and wood tweezers.
//
// Touching a piece takes it (the piece is destroyed, the tool shows itself
// holding it); from then on the tool follows the pointer every frame, also
// between touches, until it reaches its tray, which shows the piece. Releases
// while holding are ignored, so a lifted finger leaves the tool where it is.
#pragma once
#include <string>

#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tool_family.h"
#include "gameplay/tools/dirt_trays.h"

namespace ht {

// What the three tools share beyond the family: a new touch while holding only
// brings the tool to the finger, the held piece keeps the tool under the pointer
// every frame, and a contact picks a piece or drops it into the tray. Each tool
// writes its own set-up, release, pick, drop and final routine.
template <class Self>
class PickToolBehaviour : public ToolBehaviour<Self> {
 public:
  Sprite spriteOfMovableTool2;  // holding a piece
  Ref<GameplayMainManager> _gameplayMainManager;
  Vec2 moveRectSize{422, 494}, stationaryRectSize{209, 176};
  int32_t character = 0;
  // Holding a piece.
  bool haveAlreadyLeaf = false;
  // Pieces dropped into the tray.
  int32_t leafCount = 0;

  // A new touch while holding only brings the tool to the finger; otherwise the
  // tool comes out of its tray as every family member does.
  void ObjectBeginDrag() {
    if (!this->Gate()) return;
    if (!Self::kTapLast) this->PlayTap();
    this->FollowPointer();
    if (!haveAlreadyLeaf) {
      this->ShowSprite(this->spriteOfMovableTool);
      this->transform().SetPivot(this->def().pivot);
      this->SetCollider(true);
      self().ShowHints();
      this->SetPulse(false);
      this->transform().SetLocalScale({1, 1, 1});
      this->FollowPointer();  // at full size, by the tips
      this->isBegin = true;
    }
    if (Self::kTapLast) this->PlayTap();
  }

  // While holding a piece the tool stays under the pointer, touching or not.
  void Update() override {
    if (haveAlreadyLeaf && this->Gate()) this->FollowPointer();
  }

  // A piece is taken only with empty hands, the tray only takes a held piece.
  void OnTriggerEnter2D(Collider2D& other) override {
    GameObject* g = other.gameObject();
    if (!g) return;
    if (g->tag == Self::kPieceTag) {
      if (!haveAlreadyLeaf) self().Pick(*g);
    } else if (g->tag == Self::kTrayTag) {
      if (haveAlreadyLeaf) self().Drop();
    }
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

// Three leaf bits, one by one; the third in the tray ends the step.
class TweezerLeafTool : public PickToolBehaviour<TweezerLeafTool> {
 public:
  static constexpr const char* kPieceTag = "LeafCollider";
  static constexpr const char* kTrayTag = "LeafTrayCollider";
  static constexpr bool kTapLast = false;
  static const ToolDef kDef;

  Ref<LeafDirtTray> _leafDirtTray;
  Ref<GameObject> leafDirtTrayGO;
  // Name of the piece held: "1", "2" or "3".
  std::string leafName;
  Ref<GameObject> hintParent, hint1, hint2, hint3;

  void Start() override;
  void ObjectPointerUp();
  void Pick(GameObject& piece);
  void Drop();
  Routine LeafDropE();
  Routine MoveBackE();

  void ShowHints() { SetHints({&hint1, &hintParent}, true); }
  void HideHints() { SetHints({&hint1, &hintParent}, false); }
};

// One black dirt piece; its drop ends the dirt work and shows the tooth tray,
// whose tooth attach moves the session on.
class PlasBlackDirtTool : public PickToolBehaviour<PlasBlackDirtTool> {
 public:
  static constexpr const char* kPieceTag = "BlackDirtCollider";
  static constexpr const char* kTrayTag = "BlackDirtTrayCollider";
  static constexpr bool kTapLast = true;
  static const ToolDef kDef;

  Ref<BlackDirtTray> _blackDirtTray;
  Ref<GameObject> blackDirtTrayGO;
  Ref<GameObject> hint;
  Ref<GameObject> teethTray;

  void Start() override;
  void ObjectPointerUp();
  void Pick(GameObject& piece);
  void Drop();
  Routine MoveBackE();

  void ShowHints() { SetHints({&hint}, true); }
  void HideHints() { SetHints({&hint}, false); }
};

// Three wood splinters, as the leaf tweezers.
class TweezerWoodTool : public PickToolBehaviour<TweezerWoodTool> {
 public:
  static constexpr const char* kPieceTag = "WoodCollider";
  static constexpr const char* kTrayTag = "WoodTrayCollider";
  static constexpr bool kTapLast = false;
  static const ToolDef kDef;

  Ref<WoodDirtTray> _woodDirtTray;
  Ref<GameObject> woodDirtTrayGO;
  std::string leafName;
  Ref<GameObject> hintParent, hint1, hint2, hint3;

  void Start() override;
  void ObjectPointerUp();
  void Pick(GameObject& piece);
  void Drop();
  Routine LeafDropE();
  Routine MoveBackE();

  // hint1 is gone once splinter "1" has been picked.
  void ShowHints() { SetHints({&hint1, &hintParent}, true); }
  void HideHints() { SetHints({&hint1, &hintParent}, false); }
};

}  // namespace ht
