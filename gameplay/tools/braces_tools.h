// The braces cream and the braces: each is carried to two spots on the crooked
// front teeth, one spot per trip, and the step is over once both are served.
#pragma once
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tool_family.h"

// What both braces tools have: the family's drag handlers, a contact and a final
// return of their own, and the two hint parents shown while the tool is held.
#define HT_BRACES_TOOL(Type)                                              \
  static constexpr int kSpots = 2;                                        \
  HT_TOOL_FAMILY_FIELDS;                                                  \
  Ref<GameplayMainManager> _gameplayMainManager;                          \
  /* Design values nothing reads. */                                      \
  Vec2 moveRectSize{422, 494};                                            \
  Vec2 stationaryRectSize{209, 176};                                      \
  Ref<GameObject> hintParent1;                                            \
  Ref<GameObject> hintParent2;                                            \
  /* Spots served so far. */                                              \
  int32_t count = 0;                                                      \
  /* The spot of the latest trip, so that the spot can tell that the tool \
     is working on it. */                                                 \
  Ref<GameObject> workSpot;                                               \
                                                                          \
  static const ToolRow& Row();                                            \
  ToolFamily<Type> family_{*this, Row()};                                 \
  void ObjectPointerDown() {}                                             \
  void ObjectPointerUp() {                                                \
    family_.Release();                                                    \
  }                                                                       \
  void ObjectBeginDrag() {                                                \
    family_.BeginDrag();                                                  \
  }                                                                       \
  void ObjectDrag() {                                                     \
    family_.Drag();                                                       \
  }                                                                       \
  void ObjectEndDrag() {}                                                 \
  void EnableTween() {                                                    \
    family_.SetPulse(true);                                               \
  }                                                                       \
  void Start() override {                                                 \
    family_.SetUp();                                                      \
  }                                                                       \
  void OnTriggerEnter2D(Collider2D& other) override;                      \
  Routine MoveBackE();                                                    \
  /* Whether a spot this tool touches is the one it works on: the tool is \
     still held (its contact with the spot is still to come), or it has   \
     locked onto that spot. */                                            \
  bool TakesSpot(const GameObject& spot) const;                           \
  void ShowHints() {                                                      \
    SetHints({&hintParent1, &hintParent2}, true);                         \
  }                                                                       \
  void HideHints() {                                                      \
    SetHints({&hintParent1, &hintParent2}, false);                        \
  }

namespace ht {

class BracesCreamTool : public Behaviour {
 public:
  HT_BRACES_TOOL(BracesCreamTool)
  Sprite spriteOfMovableTool2;
};

class BracesTool : public Behaviour {
 public:
  HT_BRACES_TOOL(BracesTool)
  void GamePlayEnd() {}
};

}  // namespace ht
