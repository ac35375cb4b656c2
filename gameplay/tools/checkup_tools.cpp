#include "gameplay/tools/checkup_tools.h"

namespace ht {

// Check-up tools glide back over 0.4 s with the package's default ease and sit
// on their targets at once.
const ToolRow& OxygenMaskTool::Row() {
  static const ToolRow row = [] {
    ToolRow r;
    r.gate = ToolGate::CheckupTurn;
    r.gateValue = 1;
    r.targetTag = "OxygenMaskCollider";
    r.movableSprite = "Common/oxygen";
    r.traySprite = "Common/tray-oxygen";
    r.pivot = {0.82f, 0.8f};
    r.tap = TapSound::None;
    r.releaseTime = 0.4f;
    r.releaseEase = "";
    r.placement = Placement::AtOnce;
    r.lateLookup = LateLookup::Twice;
    return r;
  }();
  return row;
}

const ToolRow& TemperatureTool::Row() {
  static const ToolRow row = [] {
    ToolRow r;
    r.gate = ToolGate::CheckupTurn;
    r.gateValue = 2;
    r.targetTag = "TemperatureToolCollider";
    r.movableSprite = "Common/tempreture";
    r.traySprite = "Common/tray-tempreture";
    r.tap = TapSound::None;
    r.releaseTime = 0.4f;
    r.releaseEase = "";
    r.placement = Placement::AtOnce;
    r.placeOffset = {41, -72, 0};
    r.lateLookup = LateLookup::Once;
    return r;
  }();
  return row;
}

const ToolRow& HeartTool::Row() {
  static const ToolRow row = [] {
    ToolRow r;
    r.gate = ToolGate::CheckupTurn;
    r.gateValue = 3;
    r.targetTag = "HeartToolCollider";
    r.movableSprite = "Common/heart-machine-2";
    r.traySprite = "Common/tray-heart-machine";
    r.workingSprite = "Common/heart-machine-1";
    r.tap = TapSound::None;
    r.releaseTime = 0.4f;
    r.releaseEase = "";
    r.placement = Placement::AtOnce;
    r.lateLookup = LateLookup::Once;
    return r;
  }();
  return row;
}

const ToolRow& StethoTool::Row() {
  static const ToolRow row = [] {
    ToolRow r;
    r.gate = ToolGate::CheckupTurn;
    r.gateValue = 4;
    r.targetTag = "StethoToolCollider";
    r.movableSprite = "Common/bp";
    r.traySprite = "Common/tray-bp";
    r.workingSprite = "Common/bp-1";
    r.tap = TapSound::None;
    r.releaseTime = 0.4f;
    r.releaseEase = "";
    r.placement = Placement::AtOnce;
    r.placeOffset = {-121, 0, 0};
    r.lateLookup = LateLookup::Once;
    return r;
  }();
  return row;
}

// Until each tool's own work is in, contact leads straight to the final return.
void OxygenMaskTool::StartWork(GameObject&) {
  StartCoroutine(MoveBackE(), "MoveBackE");
}
void TemperatureTool::StartWork(GameObject&) {
  StartCoroutine(MoveBackE(), "MoveBackE");
}
void HeartTool::StartWork(GameObject&) {
  StartCoroutine(MoveBackE(), "MoveBackE");
}
void StethoTool::StartWork(GameObject&) {
  StartCoroutine(MoveBackE(), "MoveBackE");
}

HT_REGISTER(OxygenMaskTool) {
  RegisterToolFamily(t);
  t.field("oxygenParticle", &OxygenMaskTool::oxygenParticle);
  t.routine("LateRefrenceAssignerE", &OxygenMaskTool::LateRefrenceAssignerE);
}

HT_REGISTER(TemperatureTool) {
  RegisterToolFamily(t);
  t.field("temperatureMachine", &TemperatureTool::temperatureMachine);
  t.field("temperatureValue", &TemperatureTool::temperatureValue);
  t.routine("LateRefrenceAssignerE", &TemperatureTool::LateRefrenceAssignerE);
}

HT_REGISTER(HeartTool) {
  RegisterToolFamily(t);
  t.field("heartMachine", &HeartTool::heartMachine);
  t.routine("LateRefrenceAssignerE", &HeartTool::LateRefrenceAssignerE);
}

HT_REGISTER(StethoTool) {
  RegisterToolFamily(t);
  t.field("stethoMachine", &StethoTool::stethoMachine);
  t.field("niddleOfStethoMachine", &StethoTool::niddleOfStethoMachine);
  t.field("isCollided", &StethoTool::isCollided);
  t.field("pressCount", &StethoTool::pressCount);
  t.field("toolProcessed", &StethoTool::toolProcessed);
  t.field("rotationValue", &StethoTool::rotationValue);
  t.routine("LateRefrenceAssignerE", &StethoTool::LateRefrenceAssignerE);
}

}  // namespace ht
