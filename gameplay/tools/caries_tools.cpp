#include "gameplay/tools/caries_tools.h"

namespace ht {

const ToolRow& TeethHoleRemoveTool::Row() {
  static const ToolRow row = [] {
    ToolRow r;
    r.gate = ToolGate::SelectedTool;
    r.gateValue = int(ToolsName::TeethHoleRemove) + 1;
    r.targetTag = "BlackHoleCollider";
    r.movableSprite = "Gameplay/ToolsMove/4";
    r.traySprite = "Gameplay/Tray/4";
    r.pivot = {0.2f, 0.7f};
    r.releasePulse = ReleasePulse::IfBegun;
    r.placement = Placement::Tween;
    r.placeOffset = {85, -190, 0};
    r.placeTime = 0.5f;
    return r;
  }();
  return row;
}

void TeethHoleRemoveTool::OnContact(GameObject& target) {
  Tween::ScaleTo(&target, {{"scale", Vec3{1.4f, 1.4f, 1.4f}},
                           {"time", 1.2f},
                           {"islocal", true},
                           {"easetype", "linear"}});
  Log::Info("collided with" + target.name);
  if (target.name == "1") SetHints({&hint1}, false);
  if (target.name == "2") SetHints({&hint2}, false);
}

// Until the drilling is in, each hole leads straight to the final return.
void TeethHoleRemoveTool::StartWork(GameObject& target) {
  otherName = target.name;
  otherGO = &target;
  processedTeethCount += 1;
  StartCoroutine(MoveBackE(), "MoveBackE");
}

HT_REGISTER(TeethHoleRemoveTool) {
  RegisterToolFamily(t);
  t.field("processedTeethCount", &TeethHoleRemoveTool::processedTeethCount);
  t.field("leftInnerViewTeeth", &TeethHoleRemoveTool::leftInnerViewTeeth);
  t.field("rightInnerViewTeeth", &TeethHoleRemoveTool::rightInnerViewTeeth);
  t.field("otherName", &TeethHoleRemoveTool::otherName);
  t.field("otherGO", &TeethHoleRemoveTool::otherGO);
}

}  // namespace ht
