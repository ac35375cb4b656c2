#include "gameplay/tools/dirt_pick_tools.h"

#include <string>

namespace ht {

namespace {

// Sources of the sound controller that the tweezers play themselves; they obey
// the effects switch like every other effect.
void PlayDirect(const Ref<SoundController>& sounds, Ref<AudioSource> SoundController::*source) {
  SoundController* s = sounds.get();
  if (!s || !SoundController::EffectsOn()) return;
  if (AudioSource* a = (s->*source).get()) a->Play();
}

// Swaps the look without resizing (the held looks share one size).
template <class Tool>
void Look(Tool& t, const Sprite& s) {
  if (Image* img = t.imgOfTool.get()) img->sprite = s;
}

// The family's set-up, then the tray behaviour on the tray object.
template <class Tool, class Tray>
void SetUpWithTray(Tool& t, Ref<Tray>& tray, const Ref<GameObject>& trayGO, const char* field,
                   const char* trayType) {
  t.SetUp();
  if (GameObject* g = trayGO.get()) tray = g->template GetComponent<Tray>();
  if (!tray) Log::Error(t.WhereUnquoted() + ": " + field + " is not an object with a " + trayType);
}

// Let go before a pick: back into the tray. Let go while holding: nothing, so
// the tool keeps following the pointer towards the tray.
template <class Tool>
bool ReleasePick(Tool& t) {
  if (!t.Gate() || t.haveAlreadyLeaf) return false;
  t.GoHome();
  Tween::MoveTo(t.gameObject(), t.ReturnArgs(MyConstants::moveBackSpeedMain, "linear"));
  t.ShowSprite(t.spriteOfStationaryTool);
  t.SetCollider(false);
  t.HideHints();
  t.SetPulse(true);
  return true;
}

// The last glide into the tray slot, undoing any tilt.
template <class Tool>
void BackToSlot(Tool& t) {
  Tween::RotateTo(t.gameObject(), LocalTween("rotation", {}, 0.5f));
  t.GoHome();
  Tween::MoveTo(t.gameObject(), t.ReturnArgs(MyConstants::moveBackSpeedMain, "linear"));
  t.ShowSprite(t.spriteOfStationaryTool);
}

// Out of view to the left of its slot.
void SlideOut(const Ref<GameObject>& tray) {
  if (GameObject* g = tray.get())
    Tween::MoveTo(g, {{"position", Vec3{-615, 0, 0}}, {"time", 0.5f}, {"islocal", true}});
}

// The tweezers' drop: the piece appears in the tray under its own name.
template <class Tool, class Tray>
void DropIntoTray(Tool& t, Tray* tray) {
  t.haveAlreadyLeaf = false;
  t.leafCount += 1;
  Look(t, t.spriteOfMovableTool);
  PlayDirect(t._soundController, &SoundController::Tweezer_DropGems);
  if (tray) {
    if (t.leafName == "1")
      tray->Leaf1();
    else if (t.leafName == "2")
      tray->Leaf2();
    else if (t.leafName == "3")
      tray->Leaf3();
  }
  t.StartCoroutine(t.LeafDropE(), "LeafDropE");
}

// A moment with the piece in the tray; then done after the third piece, or
// back to the tray slot to be fetched for the next one.
template <class Tool>
Routine LeafDrop(Tool& t) {
  t.canMove = false;
  co_await WaitForSeconds(1);
  t.canMove = true;
  if (t.leafCount > 2)
    t.StartCoroutine(t.MoveBackE(), "MoveBackE");
  else
    t.ObjectPointerUp();
}

template <class Tool>
void TakePiece(Tool& t) {
  t.gameObject()->SetParent(t.moveableParent.get(), true);
  if (GameplayMainManager* m = t._gameplayMainManager.get()) m->toolSelected = true;
  // With a piece in hand the next place is the tray, not the next piece: the
  // hands on the pieces wait for the next trip.
  t.HideHints();
}

}  // namespace

// ---- leaf tweezers ---------------------------------------------------------------

constexpr ToolDef TweezerLeafTool::kDef{
    .gateValue = int(ToolsName::TweezerLeaf) + 1,
    .targetTag = kPieceTag,
    .movableSprite = "Gameplay/ToolsMove/1",
    .traySprite = "Gameplay/Tray/1",
    .workingSprite = "Gameplay/ToolsMove/1-1",
    .tap = TapSound::TweezerDrag,
    .placement = Placement::None,
};

void TweezerLeafTool::Start() {
  SetUpWithTray(*this, _leafDirtTray, leafDirtTrayGO, "leafDirtTrayGO", "LeafDirtTray");
}
void TweezerLeafTool::ObjectPointerUp() {
  if (!ReleasePick(*this)) return;
  isBegin = false;
  PlayDirect(_soundController, &SoundController::TweezerDrageBegain);
}

void TweezerLeafTool::Pick(GameObject& piece) {
  TakePiece(*this);
  Log::Info("Leaf Collided");
  haveAlreadyLeaf = true;
  SetActiveIfSet(hint1, false);
  leafName = piece.name;  // read before the piece goes
  Destroy(&piece);
  Look(*this, spriteOfMovableTool2);
  if (leafCount == 0 && _leafDirtTray) _leafDirtTray->TweenEnable();
  // Each hand points at its own piece; the one on leaf "1" would otherwise come
  // back with every drag start and point at nothing.
  if (leafName == "1") {
    SetActiveIfSet(hint1, false);
    if (GameObject* h = hint1.get()) Destroy(h);
  } else if (leafName == "2") {
    SetActiveIfSet(hint2, false);
  } else if (leafName == "3") {
    SetActiveIfSet(hint3, false);
  }
  PlayDirect(_soundController, &SoundController::Tweezer_PickGems);
}

void TweezerLeafTool::Drop() {
  DropIntoTray(*this, _leafDirtTray.get());
}

Routine TweezerLeafTool::LeafDropE() {
  return LeafDrop(*this);
}

Routine TweezerLeafTool::MoveBackE() {
  canMove = false;
  SetActiveIfSet(hintParent, false);
  SetActiveIfSet(finishParticle, true);
  co_await WaitForSeconds(2);
  SetActiveIfSet(finishParticle, false);
  if (SoundController* s = _soundController.get()) s->PlayDoneEffectSound();
  BackToSlot(*this);
  co_await WaitForSeconds(MyConstants::moveBackSpeed);
  SlideOut(leafDirtTrayGO);
  if (Image* img = imgOfTool.get()) img->SetNativeSize();
  SetCollider(false);
  SetPulse(false);
  CallNextTool();
}

// ---- black-dirt scoop --------------------------------------------------------------

constexpr ToolDef PlasBlackDirtTool::kDef{
    .gateValue = int(ToolsName::PlasBlackDirt) + 1,
    .targetTag = kPieceTag,
    .movableSprite = "Gameplay/ToolsMove/2",
    .traySprite = "Gameplay/Tray/2",
    .workingSprite = "Gameplay/ToolsMove/2-1",
    .placement = Placement::None,
};

void PlasBlackDirtTool::Start() {
  SetUpWithTray(*this, _blackDirtTray, blackDirtTrayGO, "blackDirtTrayGO", "BlackDirtTray");
  if (!teethTray) Log::Error(WhereUnquoted() + ": teethTray is not set");
}
void PlasBlackDirtTool::ObjectPointerUp() {
  ReleasePick(*this);
}

void PlasBlackDirtTool::Pick(GameObject& piece) {
  TakePiece(*this);
  Log::Info("Leaf Collided");
  haveAlreadyLeaf = true;
  // Its hand points at the dirt; no release comes to hide it any more.
  HideHints();
  Destroy(&piece);
  Look(*this, spriteOfMovableTool2);
  if (_blackDirtTray) _blackDirtTray->TweenEnable();
  if (SoundController* s = _soundController.get()) s->PlayPuttingTeethBackSound();
}

void PlasBlackDirtTool::Drop() {
  haveAlreadyLeaf = false;
  leafCount += 1;
  Look(*this, spriteOfMovableTool);
  if (SoundController* s = _soundController.get()) s->PlayPuttingTeethBackSound();
  if (_blackDirtTray) _blackDirtTray->Dirt();
  StartCoroutine(MoveBackE(), "MoveBackE");
}

// The step is not over here: the tooth tray's tooth attach moves the session on.
Routine PlasBlackDirtTool::MoveBackE() {
  canMove = false;
  SetActiveIfSet(finishParticle, true);
  co_await WaitForSeconds(2);
  SetActiveIfSet(finishParticle, false);
  if (SoundController* s = _soundController.get()) s->PlayDoneEffectSound();
  BackToSlot(*this);
  co_await WaitForSeconds(MyConstants::moveBackSpeed);
  SlideOut(blackDirtTrayGO);
  SetCollider(false);
  SetPulse(false);
  co_await WaitForSeconds(1);
  SetActiveIfSet(teethTray, true);
}

// ---- wood tweezers -----------------------------------------------------------------

constexpr ToolDef TweezerWoodTool::kDef{
    .gateValue = int(ToolsName::TweezerWood) + 1,
    .targetTag = kPieceTag,
    .movableSprite = "Gameplay/ToolsMove/10",
    .traySprite = "Gameplay/Tray/10",
    .workingSprite = "Gameplay/ToolsMove/10-1",
    .placement = Placement::None,
};

void TweezerWoodTool::Start() {
  SetUpWithTray(*this, _woodDirtTray, woodDirtTrayGO, "woodDirtTrayGO", "WoodDirtTray");
}
void TweezerWoodTool::ObjectPointerUp() {
  if (ReleasePick(*this)) isBegin = false;
}

void TweezerWoodTool::Pick(GameObject& piece) {
  TakePiece(*this);
  Log::Info("Leaf Collided" + piece.name);
  haveAlreadyLeaf = true;
  PlayDirect(_soundController, &SoundController::Tweezer_PickGems);
  leafName = piece.name;  // read before the piece goes
  Destroy(&piece);
  Look(*this, spriteOfMovableTool2);
  if (leafCount == 0 && _woodDirtTray) _woodDirtTray->TweenEnable();
  if (leafName == "2") {
    SetActiveIfSet(hint2, false);
    Log::Info("2222");
  } else if (leafName == "1") {
    Log::Info("1111");
    SetActiveIfSet(hint1, false);
    if (GameObject* h = hint1.get()) Destroy(h);
  } else if (leafName == "3") {
    Log::Info("3333");
    SetActiveIfSet(hint3, false);
  }
}

void TweezerWoodTool::Drop() {
  DropIntoTray(*this, _woodDirtTray.get());
}

Routine TweezerWoodTool::LeafDropE() {
  return LeafDrop(*this);
}

Routine TweezerWoodTool::MoveBackE() {
  SetActiveIfSet(hintParent, false);
  canMove = false;
  SetActiveIfSet(finishParticle, true);
  co_await WaitForSeconds(3);
  SetActiveIfSet(finishParticle, false);
  BackToSlot(*this);
  co_await WaitForSeconds(MyConstants::moveBackSpeedMain);
  SlideOut(woodDirtTrayGO);
  if (Image* img = imgOfTool.get()) img->SetNativeSize();
  SetCollider(false);
  co_await WaitForSeconds(MyConstants::moveBackSpeedMain);
  if (SoundController* s = _soundController.get()) s->PlayDoneEffectSound();
  SetPulse(false);
  CallNextTool();
}

// ---- registration ------------------------------------------------------------------

namespace {
template <class Tool>
void RegisterPickFields(TypeBuilder<Tool>& t) {
  RegisterToolFamily(t);
  HT_FIELDS(t, moveRectSize, stationaryRectSize, character, haveAlreadyLeaf, leafCount);
  if constexpr (requires { &Tool::leafName; }) t.field("leafName", &Tool::leafName);
  if constexpr (requires { &Tool::LeafDropE; }) t.routine("LeafDropE", &Tool::LeafDropE);
}
}  // namespace

HT_REGISTER(TweezerLeafTool) {
  RegisterPickFields(t);
  HT_FIELDS(t, _leafDirtTray, leafDirtTrayGO);
}

HT_REGISTER(PlasBlackDirtTool) {
  RegisterPickFields(t);
  HT_FIELDS(t, _blackDirtTray, blackDirtTrayGO, teethTray);
}

HT_REGISTER(TweezerWoodTool) {
  RegisterPickFields(t);
  HT_FIELDS(t, _woodDirtTray, woodDirtTrayGO);
}

}  // namespace ht
