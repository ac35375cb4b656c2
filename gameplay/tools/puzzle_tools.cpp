#include "gameplay/tools/puzzle_tools.h"

namespace ht {

const ToolRow& TeethPuzzleTool::Row() {
  static const ToolRow row = [] {
    ToolRow r;
    r.gate = ToolGate::SelectedTool;
    r.gateValue = int(ToolsName::TeethPuzzle) + 1;
    r.targetTag = "TeethPuzzleCollider";
    r.movableSprite = "Gameplay/ToolsMove/8";
    r.traySprite = "Gameplay/Tray/8";
    r.workingSprite = "Gameplay/ToolsMove/8-1";
    r.tap = TapSound::None;
    return r;
  }();
  return row;
}

// Until the puzzle is in, contact leads straight to the final return.
void TeethPuzzleTool::StartWork(GameObject& target) {
  otherGO = &target;
  StartCoroutine(MoveBackE(), "MoveBackE");
}

HT_REGISTER(TeethPuzzleTool) {
  RegisterToolFamily(t);
  t.field("otherGO", &TeethPuzzleTool::otherGO);
}

}  // namespace ht
