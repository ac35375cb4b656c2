#include "gameplay/tools/cleaning_tools.h"

namespace ht {

const ToolRow& TeethBrushTool::Row() {
  static const ToolRow row = [] {
    ToolRow r;
    r.gate = ToolGate::SelectedTool;
    r.gateValue = int(ToolsName::TeethBrush) + 1;
    r.targetTag = "TeethYellownessCollider";
    r.movableSprite = "Gameplay/ToolsMove/3";
    r.traySprite = "Gameplay/Tray/3-1";
    r.workingSprite = "Gameplay/ToolsMove/3-1";
    r.tap = TapSound::None;
    r.placement = Placement::None;
    return r;
  }();
  return row;
}

const ToolRow& SprayTool::Row() {
  static const ToolRow row = [] {
    ToolRow r;
    r.gate = ToolGate::SelectedTool;
    r.gateValue = int(ToolsName::Spray) + 1;
    r.targetTag = "SprayCollider";
    r.movableSprite = "Gameplay/ToolsMove/5";
    r.traySprite = "Gameplay/Tray/5";
    r.workingSprite = "Gameplay/ToolsMove/5-1";
    r.placement = Placement::Tween;
    r.placeOffset = {73, -110, 0};
    r.placeTime = 0.3f;
    r.placeEase = "linear";
    r.rotateOnPlace = true;
    r.placeRotation = {0, 0, 330};
    return r;
  }();
  return row;
}

const ToolRow& WaterMouthTool::Row() {
  static const ToolRow row = [] {
    ToolRow r;
    r.gate = ToolGate::NotBusy;
    r.releaseGate = ToolGate::CanMoveOnly;
    r.targetTag = "MouthWaterCollider";
    r.movableSprite = "Gameplay/ToolsMove/13Animation/13";
    r.traySprite = "Gameplay/ToolsMove/13Animation/13";
    r.pivot = {0.29f, 0.65f};
    r.restPivot = {0.29f, 0.65f};
    r.tap = TapSound::None;
    r.usesIsBegin = false;
    r.releasePulse = ReleasePulse::Unchanged;
    r.placement = Placement::FixedTween;
    r.placeOffset = {240, -180, 0};
    r.placeTime = 1.0f;
    r.rotateOnPlace = true;
    r.placeRotation = {0, 0, 24};
    r.idleRoutine = true;
    r.returnToBar3 = true;
    return r;
  }();
  return row;
}

// Until each tool's own work is in, contact leads straight to the final return.
void TeethBrushTool::StartWork(GameObject&) {
  StartCoroutine(MoveBackE(), "MoveBackE");
}
void SprayTool::StartWork(GameObject& target) {
  otherGO = &target;
  StartCoroutine(MoveBackE(), "MoveBackE");
}
void WaterMouthTool::StartWork(GameObject&) {
  used = true;
  StartCoroutine(MoveBackE(), "MoveBackE");
}

Routine WaterMouthTool::Move() {
  if (used) co_return;
  co_await WaitForSeconds(3);
  for (;;) {
    family_.SetPulse(true);
    co_await WaitForSeconds(2);
    family_.SetPulse(false);
    co_await WaitForSeconds(3);
  }
}

HT_REGISTER(TeethBrushTool) {
  RegisterToolFamily(t);
  t.field("isFirst", &TeethBrushTool::isFirst);
  t.field("toothPastePanel", &TeethBrushTool::toothPastePanel);
  t.field("isCollidedWithTeeth", &TeethBrushTool::isCollidedWithTeeth);
  t.field("processedTeethCount", &TeethBrushTool::processedTeethCount);
}

HT_REGISTER(SprayTool) {
  RegisterToolFamily(t);
  t.field("sprayParticle", &SprayTool::sprayParticle);
  t.field("otherGO", &SprayTool::otherGO);
}

HT_REGISTER(WaterMouthTool) {
  RegisterToolFamily(t);
  t.field("bar3", &WaterMouthTool::bar3);
  t.field("mouthWaterGO", &WaterMouthTool::mouthWaterGO);
  t.field("used", &WaterMouthTool::used);
  t.field("spriteAnim1", &WaterMouthTool::spriteAnim1);
  t.field("spriteAnim2", &WaterMouthTool::spriteAnim2);
  t.routine("Move", &WaterMouthTool::Move);
}

}  // namespace ht
