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

namespace dirt_pick {

// While holding a piece the tool stays under the pointer, touching or not.
template <class Tool>
void FollowWhileHolding(Tool& t) {
  if (t.haveAlreadyLeaf && t.family_.Gate()) t.family_.FollowPointer();
}

// A new touch while holding only brings the tool to the finger; otherwise the
// tool comes out of its tray as every family member does.
template <class Tool>
void BeginDrag(Tool& t) {
  auto& f = t.family_;
  if (!f.Gate()) return;
  if (!Tool::kTapLast) f.PlayTap();
  f.FollowPointer();
  if (!t.haveAlreadyLeaf) {
    f.ShowSprite(t.spriteOfMovableTool);
    t.transform().SetPivot(f.row().pivot);
    f.SetCollider(true);
    t.ShowHints();
    f.SetPulse(false);
    t.transform().localScale = {1, 1, 1};
    f.FollowPointer();  // at full size, by the tips
    t.isBegin = true;
  }
  if (Tool::kTapLast) f.PlayTap();
}

// A piece is taken only with empty hands, the tray only takes a held piece.
template <class Tool>
void PickOrDrop(Tool& t, Collider2D& other) {
  GameObject* g = other.gameObject();
  if (!g) return;
  if (g->tag == Tool::kPieceTag) {
    if (!t.haveAlreadyLeaf) t.Pick(*g);
  } else if (g->tag == Tool::kTrayTag) {
    if (t.haveAlreadyLeaf) t.Drop();
  }
}

}  // namespace dirt_pick

// What the three tools share: the family's drag, the follow while holding, and
// picking or dropping at a contact. Each writes its own set-up, release, pick,
// drop and final routine.
#define HT_PICK_TOOL_HANDLERS(Type)                   \
  static const ToolRow& Row();                        \
  ToolFamily<Type> family_{*this, Row()};             \
  void ObjectPointerDown() {}                         \
  void ObjectPointerUp();                             \
  void ObjectBeginDrag() {                            \
    dirt_pick::BeginDrag(*this);                      \
  }                                                   \
  void ObjectDrag() {                                 \
    family_.Drag();                                   \
  }                                                   \
  void ObjectEndDrag() {}                             \
  void EnableTween() {                                \
    family_.SetPulse(true);                           \
  }                                                   \
  void Start() override;                              \
  void Update() override {                            \
    dirt_pick::FollowWhileHolding(*this);             \
  }                                                   \
  void OnTriggerEnter2D(Collider2D& other) override { \
    dirt_pick::PickOrDrop(*this, other);              \
  }                                                   \
  void Pick(GameObject& piece);                       \
  void Drop();

// Three leaf bits, one by one; the third in the tray ends the step.
class TweezerLeafTool : public Behaviour {
 public:
  static constexpr const char* kPieceTag = "LeafCollider";
  static constexpr const char* kTrayTag = "LeafTrayCollider";
  static constexpr bool kTapLast = false;

  HT_TOOL_FAMILY_FIELDS;
  Sprite spriteOfMovableTool2;  // holding a leaf
  Ref<GameplayMainManager> _gameplayMainManager;
  Vec2 moveRectSize{422, 494}, stationaryRectSize{209, 176};
  int32_t character = 0;
  // Holding a piece.
  bool haveAlreadyLeaf = false;
  Ref<LeafDirtTray> _leafDirtTray;
  Ref<GameObject> leafDirtTrayGO;
  // Name of the piece held: "1", "2" or "3".
  std::string leafName;
  // Pieces dropped into the tray.
  int32_t leafCount = 0;
  Ref<GameObject> hintParent, hint1, hint2, hint3;

  HT_PICK_TOOL_HANDLERS(TweezerLeafTool)
  Routine LeafDropE();
  Routine MoveBackE();

  void ShowHints() { SetHints({&hint1, &hintParent}, true); }
  void HideHints() { SetHints({&hint1, &hintParent}, false); }
};

// One black dirt piece; its drop ends the dirt work and shows the tooth tray,
// whose tooth attach moves the session on.
class PlasBlackDirtTool : public Behaviour {
 public:
  static constexpr const char* kPieceTag = "BlackDirtCollider";
  static constexpr const char* kTrayTag = "BlackDirtTrayCollider";
  static constexpr bool kTapLast = true;

  HT_TOOL_FAMILY_FIELDS;
  Sprite spriteOfMovableTool2;  // holding the dirt
  Ref<GameplayMainManager> _gameplayMainManager;
  Vec2 moveRectSize{422, 494}, stationaryRectSize{209, 176};
  int32_t character = 0;
  bool haveAlreadyLeaf = false;
  Ref<BlackDirtTray> _blackDirtTray;
  Ref<GameObject> blackDirtTrayGO;
  int32_t leafCount = 0;
  Ref<GameObject> hint;
  Ref<GameObject> teethTray;

  HT_PICK_TOOL_HANDLERS(PlasBlackDirtTool)
  Routine MoveBackE();

  void ShowHints() { SetHints({&hint}, true); }
  void HideHints() { SetHints({&hint}, false); }
};

// Three wood splinters, as the leaf tweezers.
class TweezerWoodTool : public Behaviour {
 public:
  static constexpr const char* kPieceTag = "WoodCollider";
  static constexpr const char* kTrayTag = "WoodTrayCollider";
  static constexpr bool kTapLast = false;

  HT_TOOL_FAMILY_FIELDS;
  Sprite spriteOfMovableTool2;  // holding a splinter
  Ref<GameplayMainManager> _gameplayMainManager;
  Vec2 moveRectSize{422, 494}, stationaryRectSize{209, 176};
  int32_t character = 0;
  bool haveAlreadyLeaf = false;
  Ref<WoodDirtTray> _woodDirtTray;
  Ref<GameObject> woodDirtTrayGO;
  std::string leafName;
  int32_t leafCount = 0;
  Ref<GameObject> hintParent, hint1, hint2, hint3;

  HT_PICK_TOOL_HANDLERS(TweezerWoodTool)
  Routine LeafDropE();
  Routine MoveBackE();

  // hint1 is gone once splinter "1" has been picked.
  void ShowHints() { SetHints({&hint1, &hintParent}, true); }
  void HideHints() { SetHints({&hint1, &hintParent}, false); }
};

}  // namespace ht
