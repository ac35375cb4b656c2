#include "gameplay/tools/braces_tools.h"

#include <string>

namespace ht {

namespace {

// The first half of the final return: into the tray slot, upright, tray look.
template <class Tool>
void BackToTray(Tool& t) {
  t.ShowSprite(t.spriteOfStationaryTool);
  t.GoHome();
  Tween::RotateTo(t.gameObject(), LocalTween("rotation", {}, 0.5f));
  Tween::MoveTo(t.gameObject(), t.ReturnArgs(MyConstants::moveBackSpeedMain, "linear"));
}

// After a trip: ready for the next spot, or (both spots served) the finish
// sparkle comes up and true is returned.
template <class Tool>
bool AllSpotsServed(Tool& t) {
  t.SetPulse(false);
  if (t.count < Tool::kSpots) {
    t.canMove = true;
    return false;
  }
  t.canMove = false;
  if (GameObject* p = t.finishParticle.get()) p->SetActive(true);
  return true;
}

// The lock onto a spot both tools share; false when the contact does not count.
template <class Tool>
bool LockOnto(Tool& t, Collider2D& other) {
  if (!t.IsTarget(other) || !t.Held()) return false;
  GameObject& spot = *other.gameObject();
  t.canMove = false;
  t.isBegin = false;
  t.count += 1;
  t.SetCollider(false);
  t.workSpot = &spot;
  t.gameObject()->SetParent(t.moveableParent.get(), true);
  const ToolDef& def = t.def();
  Tween::MoveTo(t.gameObject(),
                LocalTween("position", spot.transform.localPosition() + def.placeOffset,
                           def.placeTime, def.placeEase));
  return true;
}

}  // namespace

// ---- braces cream ------------------------------------------------------------------

constexpr ToolDef BracesCreamTool::kDef{
    .gateValue = int(ToolsName::BracesCream) + 1,
    .targetTag = "BracesCreamCollider",
    .movableSprite = "Gameplay/ToolsMove/11",
    .traySprite = "Gameplay/Tray/11",
    .workingSprite = "Gameplay/ToolsMove/11-1",
    // The nozzle sits this far up and right of the tube's centre.
    .placeOffset = {-68, -92, 0},
    .placeTime = 0.2f,
    .placeEase = "linear",
};

void BracesCreamTool::OnTriggerEnter2D(Collider2D& other) {
  if (!LockOnto(*this, other)) return;
  if (_gameplayMainManager) _gameplayMainManager->toolSelected = true;
  if (SoundController* s = _soundController.get()) s->PlayCreamSound();
  StartCoroutine(MoveBackE(), "MoveBackE");
}

Routine BracesCreamTool::MoveBackE() {
  canMove = false;
  co_await WaitForSeconds(0.3f);
  // The squeeze; the working look has the held look's size.
  if (imgOfTool) imgOfTool->sprite = spriteOfMovableTool2;
  co_await WaitForSeconds(0.3f);
  if (imgOfTool) imgOfTool->sprite = spriteOfMovableTool;
  co_await WaitForSeconds(2);
  BackToTray(*this);
  SetCollider(false);
  co_await WaitForSeconds(0.5f);
  if (!AllSpotsServed(*this)) co_return;
  co_await WaitForSeconds(2);
  if (GameObject* p = finishParticle.get()) p->SetActive(false);
  if (SoundController* s = _soundController.get()) s->PlayDoneEffectSound();
  CallNextTool();
}

// ---- braces ------------------------------------------------------------------------

constexpr ToolDef BracesTool::kDef{
    .gateValue = int(ToolsName::Braces) + 1,
    .targetTag = "BracesCollider",
    .movableSprite = "Gameplay/ToolsMove/12",
    .traySprite = "Gameplay/Tray/12",
    // Held a little above the finger, so that the finger does not hide the braces.
    .pointerOffsetY = 15,
    .placeTime = 1.0f,
};

void BracesTool::OnTriggerEnter2D(Collider2D& other) {
  if (!LockOnto(*this, other)) return;
  // The braces now show on the tooth itself, so the tool goes out of sight.
  if (imgOfTool) imgOfTool->SetEnabled(false);
  Log::Info(std::to_string(count));
  if (SoundController* s = _soundController.get()) s->PlayCreamSound();
  StartCoroutine(MoveBackE(), "MoveBackE");
}

Routine BracesTool::MoveBackE() {
  canMove = false;
  co_await WaitForSeconds(1);
  BackToTray(*this);
  co_await WaitForSeconds(0.5f);
  if (imgOfTool) imgOfTool->SetEnabled(true);
  SetCollider(false);
  co_await WaitForSeconds(1);
  if (!AllSpotsServed(*this)) co_return;
  co_await WaitForSeconds(2);
  if (GameObject* p = finishParticle.get()) p->SetActive(false);
  CallNextTool();
  if (SoundController* s = _soundController.get()) s->PlayDoneEffectSound();
}

// ---- registration ------------------------------------------------------------------

template <class T>
static void RegisterBracesTool(TypeBuilder<T>& t) {
  RegisterToolFamily(t);
  HT_FIELDS(t, moveRectSize, stationaryRectSize, count);
}

HT_REGISTER(BracesCreamTool) {
  RegisterBracesTool(t);
}

HT_REGISTER(BracesTool) {
  RegisterBracesTool(t);
  HT_OPS(t, GamePlayEnd);
}

}  // namespace ht
