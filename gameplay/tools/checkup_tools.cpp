#include "gameplay/tools/checkup_tools.h"

#include <functional>
#include <utility>

#include "engine/random.h"

namespace ht {

namespace {

// What the check-up tools share: their turn opens the drag, no tap sound, a
// 0.4 s glide back with the package's default ease, and they sit on their
// targets at once. Each gives its own values; the face is looked up again
// once unless the tool asks otherwise.
constexpr ToolDef CheckupTool(ToolDef d) {
  d.gate = ToolGate::CheckupTurn;
  d.tap = TapSound::None;
  d.releaseTime = 0.4f;
  d.releaseEase = "";
  d.placement = Placement::AtOnce;
  if (d.lateLookup == LateLookup::None) d.lateLookup = LateLookup::Once;
  return d;
}

}  // namespace

constexpr ToolDef OxygenMaskTool::kDef = CheckupTool({
    .gateValue = 1,
    .targetTag = "OxygenMaskCollider",
    .movableSprite = "Common/oxygen",
    .traySprite = "Common/tray-oxygen",
    .pivot = {0.82f, 0.8f},
    .lateLookup = LateLookup::Twice,
});

constexpr ToolDef TemperatureTool::kDef = CheckupTool({
    .gateValue = 2,
    .targetTag = "TemperatureToolCollider",
    .movableSprite = "Common/tempreture",
    .traySprite = "Common/tray-tempreture",
    .placeOffset = {41, -72, 0},
});

constexpr ToolDef HeartTool::kDef = CheckupTool({
    .gateValue = 3,
    .targetTag = "HeartToolCollider",
    .movableSprite = "Common/heart-machine-2",
    .traySprite = "Common/tray-heart-machine",
    .workingSprite = "Common/heart-machine-1",
});

constexpr ToolDef StethoTool::kDef = CheckupTool({
    .gateValue = 4,
    .targetTag = "StethoToolCollider",
    .movableSprite = "Common/bp",
    .traySprite = "Common/tray-bp",
    .workingSprite = "Common/bp-1",
    .placeOffset = {-121, 0, 0},
});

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
Routine ReturnToTray(Tool& t, std::string_view ease, std::function<void()> home = {}) {
  Tween::RotateTo(t.gameObject(), LocalTween("rotation", {}, 0.5f));
  t.GoHome();
  if (home) home();
  Tween::MoveTo(t.gameObject(), t.ReturnArgs(MyConstants::moveBackSpeed, ease));
  t.ShowSprite(t.spriteOfStationaryTool);
  t.SetCollider(false);
  co_await WaitForSeconds(MyConstants::moveBackSpeed);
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
    Log::Error(t.Where() + ": no SetExpression found for the patient's face");
}

// After the heart and the pump the patient feels it or not, at even odds.
template <class Tool>
void RandomFace(Tool& t) {
  Face(t, Random::Range(0, 2) == 1 ? &SetExpression::Pain : &SetExpression::Happy);
}

}  // namespace

// ---- Oxygen mask

void OxygenMaskTool::OnContact(GameObject&) {
  SetActiveIfSet(oxygenParticle, true);
  Face(*this, &SetExpression::Simple);
}

void OxygenMaskTool::StartWork(GameObject&) {
  StartCoroutine(MoveBackE(), "MoveBackE");
}

Routine OxygenMaskTool::MoveBackE() {
  co_await PopOf(gameObject());
  if (_soundController) _soundController->PlayOxygenMaskSound();
  co_await WaitForSeconds(4);
  SetActiveIfSet(finishParticle, true);
  co_await WaitForSeconds(2);
  SetActiveIfSet(finishParticle, false);
  SetActiveIfSet(oxygenParticle, false);
  if (_soundController) {
    _soundController->StopOxygenMaskSound();
    _soundController->PlayDoneEffectSound();
  }
  co_await ReturnToTray(*this, "linear");
  Face(*this, &SetExpression::Happy);
  SetPulse(false);
  CallNextTool();
}

// ---- Thermometer

void TemperatureTool::OnContact(GameObject&) {
  // The display's reading starts climbing, with its sound, as it wakes.
  SetActiveIfSet(temperatureValue, true);
  SetActiveIfSet(temperatureMachine, true);
  Face(*this, &SetExpression::Simple);
}

void TemperatureTool::StartWork(GameObject&) {
  StartCoroutine(MoveBackE(), "MoveBackE");
}

Routine TemperatureTool::MoveBackE() {
  co_await PopOf(gameObject());
  // The reading reaches its target within 5.3 s and sets the face itself.
  co_await WaitForSeconds(7);
  SetActiveIfSet(finishParticle, true);
  co_await WaitForSeconds(2);
  SetActiveIfSet(finishParticle, false);
  if (_soundController) _soundController->PlayDoneEffectSound();
  co_await ReturnToTray(*this, "linear", [this] { SetActiveIfSet(temperatureValue, false); });
  Face(*this, &SetExpression::Happy);
  Park(temperatureMachine, {-771, -53, 0});
  SetPulse(false);
  CallNextTool();
}

// ---- Heart monitor

void HeartTool::OnContact(GameObject&) {
  SetActiveIfSet(heartMachine, true);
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
  SetActiveIfSet(finishParticle, true);
  co_await WaitForSeconds(2);
  SetActiveIfSet(finishParticle, false);
  if (_soundController) _soundController->PlayDoneEffectSound();
  co_await ReturnToTray(*this, "");
  Park(heartMachine, {-900, 273, 0});
  SetActiveIfSet(heartMachine, false);
  SetPulse(false);
  CallNextTool();
}

// ---- Blood-pressure pump

void StethoTool::OnContact(GameObject&) {
  isCollided = true;
  SetActiveIfSet(stethoMachine, true);
  Face(*this, &SetExpression::Simple);
  if (_soundController) _soundController->PlayPuttingTeethBackSound();
  SetActiveIfSet(tapHint, true);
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
    Release();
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
    SetActiveIfSet(tapHint, false);
    StartCoroutine(MoveBackE(), "MoveBackE");
  }
}

Routine StethoTool::MoveBackE() {
  if (imgOfTool) imgOfTool->sprite = spriteOfMovableTool;
  SetActiveIfSet(finishParticle, true);
  co_await WaitForSeconds(3);
  SetActiveIfSet(finishParticle, false);
  if (_soundController) _soundController->PlayDoneEffectSound();
  co_await ReturnToTray(*this, "");
  Park(stethoMachine, {-900, 322, 0});
  RandomFace(*this);
  SetPulse(false);
  CallNextTool();
}

HT_REGISTER(OxygenMaskTool) {
  RegisterToolFamily(t);
  HT_FIELDS(t, oxygenParticle);
}

HT_REGISTER(TemperatureTool) {
  RegisterToolFamily(t);
  HT_FIELDS(t, temperatureMachine, temperatureValue);
}

HT_REGISTER(HeartTool) {
  RegisterToolFamily(t);
  HT_FIELDS(t, heartMachine);
}

HT_REGISTER(StethoTool) {
  RegisterToolFamily(t);
  HT_FIELDS(t, stethoMachine, tapHint, niddleOfStethoMachine, isCollided, pressCount, toolProcessed,
            rotationValue);
  HT_ROUTINES(t, PopE);
}

}  // namespace ht
