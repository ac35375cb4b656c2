/*
 * Runs two tools that work in timed routines after touching their target. The cylinder starts its
 * routine on contact, plays its particles, goes home and becomes movable again. The syringe splits
 * the work: contact seats it on a site, a later press starts the injection, and the return either
 * readies it for another site or ends the step. In both, canMove, the manager's toolSelected and,
 * for the syringe, isCollided and isPressed keep contacts and presses from overlapping a run.
 */
#include "gameplay/tools/oxygen_injection_tools.h"

#include <string>

namespace ht {

namespace {
// A quick swell and back: the tool has arrived.
Routine Pop(GameObject* go) {
  // Each wait is 0.02 s shorter than its tween, so the shrink begins just before the swell ends,
  // and the routine returns after 0.26 s with the shrink almost done.
  Tween::ScaleTo(go, LocalTween("scale", {1.3f, 1.3f, 1.3f}, 0.15f, "linear"));
  co_await WaitForSeconds(0.13f);
  Tween::ScaleTo(go, LocalTween("scale", {1, 1, 1}, 0.15f, "linear"));
  co_await WaitForSeconds(0.13f);
}
}  // namespace

// ---- oxygen cylinder -------------------------------------------------------------

constexpr ToolDef CylinderOxygenTool::kDef{
    .gate = ToolGate::NotBusy,
    .releaseGate = ToolGate::CanMoveOnly,
    .targetTag = "OxygenCylinderCollider",
    .movableSprite = "Gameplay/ToolsMove/14",
    .traySprite = "Gameplay/ToolsMove/15",
    .pivot = {0.5f, 0.8f},
    .usesIsBegin = false,
    .releasePulse = ReleasePulse::Unchanged,
    .placeTime = 0.5f,
    .idleRoutine = true,
    .returnToBar3 = true,
};

void CylinderOxygenTool::ObjectPointerUp() {
  // The release starts the idle rhythm again; a tap that never became a drag
  // did not stop it, and two of them would pulse out of step.
  if (Gate(ToolGate::CanMoveOnly)) StopCoroutine(kIdleRoutine);
  Release();
}

void CylinderOxygenTool::OnTriggerEnter2D(Collider2D& other) {
  if (!IsTarget(other) || !canMove) return;
  GameObject* target = other.gameObject();
  // Cleared before the routine starts, so a second contact during the treatment fails the test
  // above and cannot start MoveBackE twice.
  canMove = false;
  HideHints();
  // Stays true through the whole treatment; MoveBackE clears it once the cylinder is back.
  if (_gameplayMainManager) _gameplayMainManager->toolSelected = true;
  gameObject()->SetParent(moveableParent.get(), true);
  Tween::MoveTo(gameObject(), LocalTween("position", target->transform.localPosition(), 0.5f));
  StartCoroutine(MoveBackE(), "MoveBackE");
}

// One use takes about 11.3 s: 0.26 for the pop, 7 of oxygen, 3 of the finish effect and 1 for the
// way home. Only then does canMove return, so the cylinder cannot be used again earlier.
Routine CylinderOxygenTool::MoveBackE() {
  co_await Pop(gameObject());
  if (SoundController* s = _soundController.get()) s->PlayOxygenMaskSound();
  canMove = false;
  SetActiveIfSet(oxygenParticles, true);
  co_await WaitForSeconds(7);
  SetActiveIfSet(oxygenParticles, false);
  SetActiveIfSet(finishParticle, true);
  co_await WaitForSeconds(3);
  SetActiveIfSet(finishParticle, false);
  if (SoundController* s = _soundController.get()) s->StopOxygenMaskSound();
  Tween::RotateTo(gameObject(), LocalTween("rotation", {0, 0, 0}, 0.5f));
  GoHome();
  ShowSprite(spriteOfStationaryTool);
  Tween::MoveTo(gameObject(), ReturnArgs(MyConstants::moveBackSpeedMain, "linear"));
  co_await WaitForSeconds(1);
  SetCollider(false);
  if (SoundController* s = _soundController.get()) s->PlayDoneEffectSound();
  if (_gameplayMainManager) _gameplayMainManager->toolSelected = false;
  canMove = true;
  CallNextTool();
  StartCoroutine(kIdleRoutine);
}

// The loop has no exit of its own and runs until the coroutine is stopped. Each round lasts 7 s,
// with the pulse on for the last 2.
Routine CylinderOxygenTool::Move() {
  for (;;) {
    Log::Info("move");
    co_await WaitForSeconds(5);
    SetPulse(true);
    co_await WaitForSeconds(2);
    SetPulse(false);
  }
}

// ---- syringe ---------------------------------------------------------------------

constexpr ToolDef InjectionTool::kDef{
    .gateValue = int(ToolsName::Injection) + 1,
    .dragGate = ToolGate::CanMoveOnly,
    .targetTag = "InjectionCollider",
    .changePivot = false,
    .placeOffset = {-47, -76, 0},
    .placeTime = 1.0f,
    .rotateOnPlace = true,
    .placeRotation = {0, 0, 330},
};

// Missing scene objects are logged here and not treated as fatal; the later steps test each
// reference before using it.
void InjectionTool::Start() {
  SetUp();
  const std::string where = WhereUnquoted() + ": ";
  if (!stationaryGO || !moveableGO) Log::Error(where + "stationaryGO and moveableGO must be set");
  if (GameObject* s = syrumGO.get()) imgOfSyrum = s->GetComponent<Image>();
  if (!imgOfSyrum) Log::Error(where + "syrumGO is not an object with an Image");
  if (!injectionHandle) Log::Error(where + "injectionHandle is not set");
}

void InjectionTool::OnTriggerEnter2D(Collider2D& other) {
  // Sitting on one site, the syringe takes no other until it is home again.
  if (!IsTarget(other) || isCollided) return;
  GameObject* site = other.gameObject();
  if (_gameplayMainManager) _gameplayMainManager->toolSelected = true;
  otherGO = site;
  imgOfOther = site->GetComponent<Image>();
  gameObject()->SetParent(moveableParent.get(), true);
  HideHints();
  canMove = false;
  isBegin = false;
  const ToolDef& r = kDef;
  // The syringe stops beside the site, not on its centre: a site at (100, 200, 0) gives a resting
  // place of (53, 124, 0).
  Tween::MoveTo(
      gameObject(),
      LocalTween("position", site->transform.localPosition() + r.placeOffset, r.placeTime));
  Tween::RotateTo(gameObject(), LocalTween("rotation", r.placeRotation, r.placeTime));
  isCollided = true;
  // Counted on arrival, before any press, so MoveBackE already sees 1 during the first injection
  // and 2 during the second.
  count += 1;
  if (SoundController* s = _soundController.get()) s->PlayPuttingTeethBackSound();
  SetActiveIfSet(tapHint, true);
  StartCoroutine(PopE(), "PopE");
}

Routine InjectionTool::PopE() {
  return Pop(gameObject());
}

// A press counts only while the syringe sits on a site, no injection is running and the manager
// has this tool selected. Setting isPressed first keeps a second tap from starting another
// MoveBackE, which would drive the plunger twice as fast.
void InjectionTool::ObjectPointerDown() {
  if (!isCollided || isPressed || !_gameplayMainManager ||
      _gameplayMainManager->currentSelectedTool != kDef.gateValue)
    return;
  isPressed = true;
  SetActiveIfSet(tapHint, false);
  StartCoroutine(MoveBackE(), "MoveBackE");
}

Routine InjectionTool::MoveBackE() {
  if (SoundController* s = _soundController.get()) s->PlayInjectionSound();
  canMove = false;
  // The fade takes 2 s, while the ticks and the pause after them take about 2.7 s, so the site is
  // invisible before it is destroyed.
  if (Image* site = imgOfOther.get()) site->CrossFadeAlpha(0, 2, true);
  // 85 ticks of 0.01 bring the serum to 0.85 in about 1.7 s, while the plunger drops 85 units,
  // from -46 to -131 when it starts at kHandleRest.
  for (int tick = 0; tick < kTicks; ++tick) {
    fillAmountSyrum += kFillPerTick;
    if (GameObject* h = injectionHandle.get()) {
      Vec3 p = h->transform.localPosition();
      p.y -= 1;
      h->transform.SetLocalPosition(p);
    }
    if (Image* serum = imgOfSyrum.get()) serum->fillAmount = fillAmountSyrum;
    co_await WaitForSeconds(kTickTime);
  }
  co_await WaitForSeconds(1);
  if (GameObject* site = otherGO.get()) Destroy(site);
  SetActiveIfSet(finishParticle, true);
  co_await WaitForSeconds(2);
  SetActiveIfSet(finishParticle, false);
  TrayLook();
  Tween::RotateTo(gameObject(), LocalTween("rotation", {0, 0, 0}, 0.5f));
  GoHome();
  Tween::MoveTo(gameObject(), ReturnArgs(MyConstants::moveBackSpeedMain, "linear"));
  co_await WaitForSeconds(1);
  SetCollider(false);
  if (SoundController* s = _soundController.get()) s->PlayDoneEffectSound();
  // Both flags are held until the syringe is home; clearing them earlier would let it take a site
  // or a press on the way back.
  isCollided = false;
  isPressed = false;
  SetPulse(false);
  // After the second site the syringe stays locked and the next tool is called; the reset below is
  // for the first site only.
  if (count > 1) {
    canMove = false;
    Log::Info("Tool done");
    CallNextTool();
    co_return;
  }
  canMove = true;
  // Without this reset the second injection would begin at a fill of 0.85 and push the plunger on
  // from where the first one left it.
  fillAmountSyrum = 0;
  if (Image* serum = imgOfSyrum.get()) serum->fillAmount = 0;
  if (GameObject* h = injectionHandle.get()) h->transform.SetLocalPosition(kHandleRest);
}

// The old look goes off before the new one comes on, here and in TrayLook, so the two are not
// active together.
void InjectionTool::HeldLook() {
  SetActiveIfSet(stationaryGO, false);
  SetActiveIfSet(moveableGO, true);
}

void InjectionTool::TrayLook() {
  SetActiveIfSet(moveableGO, false);
  SetActiveIfSet(stationaryGO, true);
}

// ---- registration ----------------------------------------------------------------

HT_REGISTER(CylinderOxygenTool) {
  RegisterToolFamily(t);
  HT_FIELDS(t, bar3, oxygenParticles);
  HT_ROUTINES(t, Move);
}

HT_REGISTER(InjectionTool) {
  RegisterToolFamily(t);
  HT_FIELDS(t, stationaryGO, moveableGO, otherGO, imgOfOther, syrumGO, imgOfSyrum, fillAmountSyrum,
            injectionHandle, tapHint, count, isCollided, isPressed);
  HT_ROUTINES(t, PopE);
}

}  // namespace ht
