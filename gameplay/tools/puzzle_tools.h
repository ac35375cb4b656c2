// The tooth puzzle tool: pressed at its turn, never dragged.
#pragma once
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tool_family.h"

namespace ht {

class TeethPuzzleTool : public Behaviour {
 public:
  HT_TOOL_FAMILY_FIELDS;
  Sprite spriteOfMovableTool2;
  Ref<GameplayMainManager> _gameplayMainManager;
  Ref<GameObject> hint;
  Ref<GameObject> otherGO;

  TeethPuzzleTool() { canMove = false; }
  HT_TOOL_FAMILY_HANDLERS(TeethPuzzleTool);
  void ShowHints() {}
  void HideHints() { SetHints({&hint}, false); }
  void StartWork(GameObject& target);
};

}  // namespace ht
