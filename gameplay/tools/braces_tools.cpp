#include "gameplay/tools/braces_tools.h"

#include <string>

namespace ht {

namespace {

// A tool counts a spot only while it is still held: the first spot it locks onto
// switches its collider off, and a second spot touched in the same physics step
// must not be counted too (it would end the step a spot early and call NextTool
// twice).
template <class Tool>
bool Held(const Tool& t) {
  return !t._boxCollider2D || t._boxCollider2D->enabled();
}

// The first half of the final return: into the tray slot, upright, tray look.
template <class Tool>
void BackToTray(Tool& t) {
  t.family_.ShowSprite(t.spriteOfStationaryTool);
  t.family_.GoHome();
  Tween::RotateTo(t.gameObject(), {{"rotation", Vec3{0, 0, 0}}, {"time", 0.5f}, {"islocal", true}});
  Tween::MoveTo(t.gameObject(), t.family_.ReturnArgs(MyConstants::moveBackSpeedMain, "linear"));
}

// After a trip: ready for the next spot, or (both spots served) the finish
// sparkle comes up and true is returned.
template <class Tool>
bool AllSpotsServed(Tool& t) {
  t.family_.SetPulse(false);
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
  if (!t.family_.IsTarget(other) || !Held(t)) return false;
  GameObject& spot = *other.gameObject();
  t.canMove = false;
  t.isBegin = false;
  t.count += 1;
  t.family_.SetCollider(false);
  t.workSpot = &spot;
  t.gameObject()->SetParent(t.moveableParent.get(), true);
  const ToolRow& row = t.family_.row();
  TweenArgs a{{"position", spot.transform.localPosition + row.placeOffset},
              {"time", row.placeTime},
              {"islocal", true}};
  if (!row.placeEase.empty()) a.Set("easetype", row.placeEase);
  Tween::MoveTo(t.gameObject(), a);
  return true;
}

template <class Tool>
bool Takes(const Tool& t, const GameObject& spot) {
  return Held(t) || t.workSpot.get() == &spot;
}

}  // namespace

// ---- braces cream ------------------------------------------------------------------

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
    // The nozzle sits this far up and right of the tube's centre.
    r.placeOffset = {-68, -92, 0};
    r.placeTime = 0.2f;
    r.placeEase = "linear";
    return r;
  }();
  return row;
}

void BracesCreamTool::OnTriggerEnter2D(Collider2D& other) {
  if (!LockOnto(*this, other)) return;
  if (_gameplayMainManager) _gameplayMainManager->toolSelected = true;
  if (SoundController* s = _soundController.get()) s->PlayCreamSound();
  StartCoroutine(MoveBackE(), "MoveBackE");
}

bool BracesCreamTool::TakesSpot(const GameObject& spot) const {
  return Takes(*this, spot);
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
  family_.SetCollider(false);
  co_await WaitForSeconds(0.5f);
  if (!AllSpotsServed(*this)) co_return;
  co_await WaitForSeconds(2);
  if (GameObject* p = finishParticle.get()) p->SetActive(false);
  if (SoundController* s = _soundController.get()) s->PlayDoneEffectSound();
  family_.CallNextTool();
}

// ---- braces ------------------------------------------------------------------------

const ToolRow& BracesTool::Row() {
  static const ToolRow row = [] {
    ToolRow r;
    r.gate = ToolGate::SelectedTool;
    r.gateValue = int(ToolsName::Braces) + 1;
    r.targetTag = "BracesCollider";
    r.movableSprite = "Gameplay/ToolsMove/12";
    r.traySprite = "Gameplay/Tray/12";
    // Held a little above the finger, so that the finger does not hide the braces.
    r.pointerOffsetY = 15;
    r.placement = Placement::Tween;
    r.placeTime = 1.0f;
    return r;
  }();
  return row;
}

void BracesTool::OnTriggerEnter2D(Collider2D& other) {
  if (!LockOnto(*this, other)) return;
  // The braces now show on the tooth itself, so the tool goes out of sight.
  if (imgOfTool) imgOfTool->SetEnabled(false);
  Log::Info(std::to_string(count));
  if (SoundController* s = _soundController.get()) s->PlayCreamSound();
  StartCoroutine(MoveBackE(), "MoveBackE");
}

bool BracesTool::TakesSpot(const GameObject& spot) const {
  return Takes(*this, spot);
}

Routine BracesTool::MoveBackE() {
  canMove = false;
  co_await WaitForSeconds(1);
  BackToTray(*this);
  co_await WaitForSeconds(0.5f);
  if (imgOfTool) imgOfTool->SetEnabled(true);
  family_.SetCollider(false);
  co_await WaitForSeconds(1);
  if (!AllSpotsServed(*this)) co_return;
  co_await WaitForSeconds(2);
  if (GameObject* p = finishParticle.get()) p->SetActive(false);
  family_.CallNextTool();
  if (SoundController* s = _soundController.get()) s->PlayDoneEffectSound();
}

// ---- registration ------------------------------------------------------------------

template <class T>
static void RegisterBracesTool(TypeBuilder<T>& t) {
  RegisterToolFamily(t);
  t.field("moveRectSize", &T::moveRectSize);
  t.field("stationaryRectSize", &T::stationaryRectSize);
  t.field("count", &T::count);
}

HT_REGISTER(BracesCreamTool) {
  RegisterBracesTool(t);
}

HT_REGISTER(BracesTool) {
  RegisterBracesTool(t);
  t.op("GamePlayEnd", &BracesTool::GamePlayEnd);
}

}  // namespace ht
