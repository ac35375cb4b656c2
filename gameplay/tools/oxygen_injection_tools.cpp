#include "gameplay/tools/oxygen_injection_tools.h"

namespace ht {

const ToolRow& CylinderOxygenTool::Row() {
  static const ToolRow row = [] {
    ToolRow r;
    r.gate = ToolGate::NotBusy;
    r.releaseGate = ToolGate::CanMoveOnly;
    r.targetTag = "OxygenCylinderCollider";
    r.movableSprite = "Gameplay/ToolsMove/14";
    r.traySprite = "Gameplay/ToolsMove/15";
    r.pivot = {0.5f, 0.8f};
    r.usesIsBegin = false;
    r.releasePulse = ReleasePulse::Unchanged;
    r.placement = Placement::Tween;
    r.placeTime = 0.5f;
    r.idleRoutine = true;
    r.returnToBar3 = true;
    return r;
  }();
  return row;
}

const ToolRow& InjectionTool::Row() {
  static const ToolRow row = [] {
    ToolRow r;
    r.gate = ToolGate::SelectedTool;
    r.gateValue = int(ToolsName::Injection) + 1;
    r.dragGate = ToolGate::CanMoveOnly;
    r.targetTag = "InjectionCollider";
    r.changePivot = false;
    r.placement = Placement::Tween;
    r.placeOffset = {-47, -76, 0};
    r.placeTime = 1.0f;
    r.rotateOnPlace = true;
    r.placeRotation = {0, 0, 330};
    return r;
  }();
  return row;
}

// Until each tool's own work is in, contact leads straight to the final return.
void CylinderOxygenTool::StartWork(GameObject&) {
  StartCoroutine(MoveBackE(), "MoveBackE");
}
void InjectionTool::StartWork(GameObject& target) {
  otherGO = &target;
  StartCoroutine(MoveBackE(), "MoveBackE");
}

Routine CylinderOxygenTool::Move() {
  for (;;) {
    Log::Info("move");
    co_await WaitForSeconds(5);
    family_.SetPulse(true);
    co_await WaitForSeconds(2);
    family_.SetPulse(false);
  }
}

void InjectionTool::HeldLook() {
  if (stationaryGO) stationaryGO->SetActive(false);
  if (moveableGO) moveableGO->SetActive(true);
}

void InjectionTool::TrayLook() {
  if (moveableGO) moveableGO->SetActive(false);
  if (stationaryGO) stationaryGO->SetActive(true);
}

HT_REGISTER(CylinderOxygenTool) {
  RegisterToolFamily(t);
  t.field("bar3", &CylinderOxygenTool::bar3);
  t.field("oxygenParticles", &CylinderOxygenTool::oxygenParticles);
  t.routine("Move", &CylinderOxygenTool::Move);
}

HT_REGISTER(InjectionTool) {
  RegisterToolFamily(t);
  t.field("stationaryGO", &InjectionTool::stationaryGO);
  t.field("moveableGO", &InjectionTool::moveableGO);
  t.field("otherGO", &InjectionTool::otherGO);
}

}  // namespace ht
