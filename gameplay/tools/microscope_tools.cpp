#include "gameplay/tools/microscope_tools.h"

namespace ht {

const ToolRow& MicroscopeTool::Row() {
  static const ToolRow row = [] {
    ToolRow r;
    r.gate = ToolGate::SelectedTool;
    r.gateValue = int(ToolsName::Microscope) + 1;
    r.targetTag = "MicroscopeCollider";
    r.movableSprite = "Gameplay/ToolsMove/9";
    r.traySprite = "Gameplay/Tray/9";
    r.placement = Placement::Tween;
    r.placeTime = 1.0f;
    return r;
  }();
  return row;
}

// Until the tongue screen is in, contact leads straight to the final return.
void MicroscopeTool::StartWork(GameObject& target) {
  otherGO = &target;
  StartCoroutine(MoveBackE(), "MoveBackE");
}

HT_REGISTER(MicroscopeTool) {
  RegisterToolFamily(t);
  t.field("otherGO", &MicroscopeTool::otherGO);
}

}  // namespace ht
