#include "gameplay/tools/brown_dirt_tools.h"

namespace ht {

const ToolRow& BrownDirtRemoverTool::Row() {
  static const ToolRow row = [] {
    ToolRow r;
    r.gate = ToolGate::SelectedTool;
    r.gateValue = int(ToolsName::BrownDirtRemover) + 1;
    r.targetTag = "BrownDirtCollider";
    r.movableSprite = "Gameplay/ToolsMove/6";
    r.traySprite = "Gameplay/Tray/6";
    r.workingSprite = "Gameplay/ToolsMove/6-1";
    r.pivot = {0.7f, 0.8f};
    r.tap = TapSound::TeethCleaning;
    r.placement = Placement::None;
    return r;
  }();
  return row;
}

// Remembers the spot; until the scraping is in, contact leads to the final return.
void BrownDirtRemoverTool::StartWork(GameObject& target) {
  otherGO = &target;
  imgOfOther = target.GetComponent<Image>();
  StartCoroutine(MoveBackE(), "MoveBackE");
}

HT_REGISTER(BrownDirtRemoverTool) {
  RegisterToolFamily(t);
  t.field("otherGO", &BrownDirtRemoverTool::otherGO);
  t.field("imgOfOther", &BrownDirtRemoverTool::imgOfOther);
}

}  // namespace ht
