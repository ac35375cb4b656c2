#include "gameplay/tools/braces_tools.h"

namespace ht {

const ToolRow& BracesCreamTool::Row() {
  static const ToolRow row = [] {
    ToolRow r;
    r.gate = ToolGate::SelectedTool;
    r.gateValue = int(ToolsName::BracesCream) + 1;
    r.targetTag = "BracesCreamCollider";
    r.movableSprite = "Gameplay/ToolsMove/11";
    r.traySprite = "Gameplay/Tray/11";
    r.workingSprite = "Gameplay/ToolsMove/11-1";
    r.placement = Placement::Tween;
    r.placeOffset = {-68, -92, 0};
    r.placeTime = 0.2f;
    r.placeEase = "linear";
    return r;
  }();
  return row;
}

const ToolRow& BracesTool::Row() {
  static const ToolRow row = [] {
    ToolRow r;
    r.gate = ToolGate::SelectedTool;
    r.gateValue = int(ToolsName::Braces) + 1;
    r.targetTag = "BracesCollider";
    r.movableSprite = "Gameplay/ToolsMove/12";
    r.traySprite = "Gameplay/Tray/12";
    r.pointerOffsetY = 15;
    r.placement = Placement::Tween;
    r.placeTime = 1.0f;
    return r;
  }();
  return row;
}

// The braces themselves appear on the tooth; the held tool disappears.
void BracesTool::OnContact(GameObject&) {
  if (imgOfTool) imgOfTool->SetEnabled(false);
}

// Until each tool's own work is in, contact leads straight to the final return.
void BracesCreamTool::StartWork(GameObject&) {
  StartCoroutine(MoveBackE(), "MoveBackE");
}
void BracesTool::StartWork(GameObject&) {
  StartCoroutine(MoveBackE(), "MoveBackE");
}

HT_REGISTER(BracesCreamTool) {
  RegisterToolFamily(t);
  t.field("count", &BracesCreamTool::count);
}

HT_REGISTER(BracesTool) {
  RegisterToolFamily(t);
  t.field("count", &BracesTool::count);
}

}  // namespace ht
