// The tooth puzzle tool: not dragged but tapped at its turn. The tap opens the
// puzzle panel and hands the session on to the next step at once, so that the
// next tool is already waiting in the bar when the finished panel closes.
#pragma once
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tool_family.h"

namespace ht {

class TeethPuzzleTool : public ToolBehaviour<TeethPuzzleTool> {
 public:
  static const ToolDef kDef;

  Sprite spriteOfMovableTool2;  // loaded with the others, never shown
  Ref<GameplayMainManager> _gameplayMainManager;
  Vec2 moveRectSize{422, 494}, stationaryRectSize{209, 176};
  int32_t character = 0;
  Ref<GameObject> hint;
  // The target reached by a drag (only while canMove is true).
  Ref<GameObject> otherGO;
  Ref<GameObject> teethPuzzlePanel;
  Ref<GameObject> bar2, bar3;
  // The puzzle has been opened; later taps are ignored.
  bool isClicked = false;

  // Never dragged unless the scene data says so; the tap opens the puzzle either way.
  TeethPuzzleTool() { canMove = false; }

  void ObjectPointerDown();
  // Opens the panel and sends the tool home; the session moves on after the glide.
  Routine MoveBackE();

  void ShowHints() {}
  void HideHints() { SetHints({&hint}, false); }
  void StartWork(GameObject& target);
};

}  // namespace ht
