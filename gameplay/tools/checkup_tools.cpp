#include "gameplay/tools/checkup_tools.h"

#include <functional>
#include <utility>

#include "engine/random.h"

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

namespace {

// The tool's pop: a quick swell and back.
Routine PopOf(GameObject* tool) {
  Tween::ScaleTo(tool, {{"scale", Vec3{1.3f, 1.3f, 1.3f}},
                        {"time", 0.15f},
                        {"islocal", true},
                        {"easetype", "linear"}});
  co_await WaitForSeconds(0.13f);
  Tween::ScaleTo(
      tool, {{"scale", Vec3{1, 1, 1}}, {"time", 0.15f}, {"islocal", true}, {"easetype", "linear"}});
  co_await WaitForSeconds(0.13f);
}

// The check-up return to the tray: straightened, home, tray look, collider off.
// `home` runs right after the tool is back under its tray.
template <class Tool>
Routine ReturnToTray(Tool& t, ToolFamily<Tool>& family, std::string_view ease,
                     std::function<void()> home = {}) {
  Tween::RotateTo(t.gameObject(), {{"rotation", Vec3{0, 0, 0}}, {"time", 0.5f}, {"islocal", true}});
  family.GoHome();
  if (home) home();
  Tween::MoveTo(t.gameObject(), family.ReturnArgs(MyConstants::moveBackSpeed, ease));
  family.ShowSprite(t.spriteOfStationaryTool);
  family.SetCollider(false);
  co_await WaitForSeconds(MyConstants::moveBackSpeed);
}

void SetActive(const Ref<GameObject>& g, bool on) {
  if (GameObject* o = g.get()) o->SetActive(on);
}

// A device slides to its parking place beside the patient.
void Park(const Ref<GameObject>& device, Vec3 at) {
  if (GameObject* d = device.get())
    Tween::MoveTo(d, {{"position", at}, {"time", 1}, {"islocal", true}});
}

// The patient's face, found by the tool at start (or later).
template <class Tool>
void Face(Tool& t, void (SetExpression::*face)()) {
  if (SetExpression* e = t._setExpression.get())
    (e->*face)();
  else
    Log::Error(t.typeName() + " on '" + t.gameObject()->Path() +
               "': no SetExpression found for the patient's face");
}

// After the heart and the pump the patient feels it or not, at even odds.
template <class Tool>
void RandomFace(Tool& t) {
  Face(t, Random::Range(0, 2) == 1 ? &SetExpression::Pain : &SetExpression::Happy);
}

}  // namespace

// ---- Oxygen mask

void OxygenMaskTool::OnContact(GameObject&) {
  SetActive(oxygenParticle, true);
  Face(*this, &SetExpression::Simple);
}

void OxygenMaskTool::StartWork(GameObject&) {
  StartCoroutine(MoveBackE(), "MoveBackE");
}

Routine OxygenMaskTool::MoveBackE() {
  co_await PopOf(gameObject());
  if (_soundController) _soundController->PlayOxygenMaskSound();
  co_await WaitForSeconds(4);
  SetActive(finishParticle, true);
  co_await WaitForSeconds(2);
  SetActive(finishParticle, false);
  SetActive(oxygenParticle, false);
  if (_soundController) {
    _soundController->StopOxygenMaskSound();
    _soundController->PlayDoneEffectSound();
  }
  co_await ReturnToTray(*this, family_, "linear");
  Face(*this, &SetExpression::Happy);
  family_.SetPulse(false);
  family_.CallNextTool();
}

// ---- Thermometer

void TemperatureTool::OnContact(GameObject&) {
  // The display's reading starts climbing, with its sound, as it wakes.
  SetActive(temperatureValue, true);
  SetActive(temperatureMachine, true);
  Face(*this, &SetExpression::Simple);
}

void TemperatureTool::StartWork(GameObject&) {
  StartCoroutine(MoveBackE(), "MoveBackE");
}

Routine TemperatureTool::MoveBackE() {
  co_await PopOf(gameObject());
  // The reading reaches its target within 5.3 s and sets the face itself.
  co_await WaitForSeconds(7);
  SetActive(finishParticle, true);
  co_await WaitForSeconds(2);
  SetActive(finishParticle, false);
  if (_soundController) _soundController->PlayDoneEffectSound();
  co_await ReturnToTray(*this, family_, "linear", [this] { SetActive(temperatureValue, false); });
  Face(*this, &SetExpression::Happy);
  Park(temperatureMachine, {-771, -53, 0});
  family_.SetPulse(false);
  family_.CallNextTool();
}

// ---- Heart monitor

void HeartTool::OnContact(GameObject&) {
  SetActive(heartMachine, true);
  Face(*this, &SetExpression::PainExtreme);
}

void HeartTool::StartWork(GameObject&) {
  StartCoroutine(MoveBackE(), "MoveBackE");
}

Routine HeartTool::MoveBackE() {
  if (_soundController) _soundController->PlayHeartbeatSound();
  for (int beat = 0; beat < kBeats; ++beat) {
    if (imgOfTool) imgOfTool->sprite = spriteOfMovableTool2;
    co_await WaitForSeconds(0.1f);
    if (imgOfTool) imgOfTool->sprite = spriteOfMovableTool;
    co_await WaitForSeconds(0.1f);
  }
  if (_soundController) _soundController->StopHeartbeatSound();
  if (imgOfTool) imgOfTool->sprite = spriteOfMovableTool;
  RandomFace(*this);
  SetActive(finishParticle, true);
  co_await WaitForSeconds(2);
  SetActive(finishParticle, false);
  if (_soundController) _soundController->PlayDoneEffectSound();
  co_await ReturnToTray(*this, family_, "");
  Park(heartMachine, {-900, 273, 0});
  SetActive(heartMachine, false);
  family_.SetPulse(false);
  family_.CallNextTool();
}

// ---- Blood-pressure pump

void StethoTool::OnContact(GameObject&) {
  isCollided = true;
  SetActive(stethoMachine, true);
  Face(*this, &SetExpression::Simple);
  if (_soundController) _soundController->PlayPuttingTeethBackSound();
  SetActive(tapHint, true);
}

void StethoTool::StartWork(GameObject&) {
  StartCoroutine(PopE(), "PopE");
}

Routine StethoTool::PopE() {
  co_await PopOf(gameObject());
}

void StethoTool::ObjectPointerDown() {
  if (!Attached()) return;
  pumping_ = true;
  if (imgOfTool) imgOfTool->sprite = spriteOfMovableTool2;
  if (_soundController) _soundController->PlayBP_CheckSound();
}

void StethoTool::ObjectPointerUp() {
  if (!isCollided) {
    family_.Release();
    return;
  }
  if (!Attached() || !std::exchange(pumping_, false)) return;
  if (imgOfTool) imgOfTool->sprite = spriteOfMovableTool;
  pressCount += 1;
  if (GameObject* needle = niddleOfStethoMachine.get())
    Tween::RotateTo(
        needle,
        {{"rotation", Vec3{0, 0, float(rotationValue)}}, {"time", 0.4f}, {"islocal", true}});
  rotationValue -= 10;
  if (pressCount > kPresses) {
    toolProcessed = true;
    SetActive(tapHint, false);
    StartCoroutine(MoveBackE(), "MoveBackE");
  }
}

Routine StethoTool::MoveBackE() {
  if (imgOfTool) imgOfTool->sprite = spriteOfMovableTool;
  SetActive(finishParticle, true);
  co_await WaitForSeconds(3);
  SetActive(finishParticle, false);
  if (_soundController) _soundController->PlayDoneEffectSound();
  co_await ReturnToTray(*this, family_, "");
  Park(stethoMachine, {-900, 322, 0});
  RandomFace(*this);
  family_.SetPulse(false);
  family_.CallNextTool();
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
  t.field("tapHint", &StethoTool::tapHint);
  t.field("niddleOfStethoMachine", &StethoTool::niddleOfStethoMachine);
  t.field("isCollided", &StethoTool::isCollided);
  t.field("pressCount", &StethoTool::pressCount);
  t.field("toolProcessed", &StethoTool::toolProcessed);
  t.field("rotationValue", &StethoTool::rotationValue);
  t.routine("PopE", &StethoTool::PopE);
  t.routine("LateRefrenceAssignerE", &StethoTool::LateRefrenceAssignerE);
}

}  // namespace ht
