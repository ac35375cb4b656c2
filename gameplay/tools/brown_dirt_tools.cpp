#include "gameplay/tools/brown_dirt_tools.h"

namespace ht {

constexpr ToolDef BrownDirtRemoverTool::kDef{
    .gateValue = int(ToolsName::BrownDirtRemover) + 1,
    .targetTag = "BrownDirtCollider",
    .movableSprite = "Gameplay/ToolsMove/6",
    .traySprite = "Gameplay/Tray/6",
    .workingSprite = "Gameplay/ToolsMove/6-1",
    .pivot = {0.7f, 0.8f},
    .tap = TapSound::TeethCleaning,
    .placement = Placement::None,
};

void BrownDirtRemoverTool::ObjectBeginDrag() {
  if (!BeginDrag()) return;
  isAnimate = true;
  // A drag begun again before the last animation noticed its release would
  // otherwise run two animations against each other.
  StopCoroutine("ToolAnimationE");
  StartCoroutine(ToolAnimationE(), "ToolAnimationE");
}

// Also called by the last stain while the finger may still be down: the tool
// goes home by itself.
void BrownDirtRemoverTool::ObjectPointerUp() {
  if (!Gate()) return;
  isAnimate = false;
  Release();
  if (SoundController* s = _soundController.get()) s->StopTeethCleaningSound();
  // The animation may still change the sprite once after the release.
  Invoke("SetCorrectSprite", kFrameTime);
}

void BrownDirtRemoverTool::SetCorrectSprite() {
  // A drag begun again within the delay keeps its held look and its collider.
  if (!isAnimate) {
    StopCoroutine("ToolAnimationE");
    RestingLook();
  }
  if (proccessedDirtCount >= kSpots) {
    canMove = false;
    StartMoveBack();
  }
}

void BrownDirtRemoverTool::MoveBack() {
  SetCorrectSprite();
  StartMoveBack();
  if (SoundController* s = _soundController.get()) s->StopTeethCleaningSound();
}

void BrownDirtRemoverTool::OnTriggerEnter2D(Collider2D& other) {
  if (!IsTarget(other)) return;
  if (_gameplayMainManager) _gameplayMainManager->toolSelected = true;
  GameObject* spot = other.gameObject();
  otherGO = spot;
  imgOfOther = spot->GetComponent<Image>();
  Log::Info(spot->name);
}

Routine BrownDirtRemoverTool::ToolAnimationE() {
  while (isAnimate) {
    if (imgOfTool) imgOfTool->sprite = spriteOfMovableTool;
    co_await WaitForSeconds(kFrameTime);
    if (imgOfTool) imgOfTool->sprite = spriteOfMovableTool2;
    co_await WaitForSeconds(kFrameTime);
  }
}

Routine BrownDirtRemoverTool::MoveBackE() {
  canMove = false;
  transform().SetPivot({0.5f, 0.5f});
  ShowSprite(spriteOfStationaryTool);
  if (GameObject* p = finishParticle.get()) p->SetActive(true);
  co_await WaitForSeconds(kFinishTime);
  if (GameObject* p = finishParticle.get()) p->SetActive(false);
  SetCollider(false);
  Log::Info("doneTool");
  if (SoundController* s = _soundController.get()) s->PlayDoneEffectSound();
  canMove = false;
  CallNextTool();
}

void BrownDirtRemoverTool::RestingLook() {
  transform().SetPivot({0.5f, 0.5f});
  ShowSprite(spriteOfStationaryTool);
  SetCollider(false);
}

void BrownDirtRemoverTool::StartMoveBack() {
  if (movingBack_) return;
  movingBack_ = true;
  StartCoroutine(MoveBackE(), "MoveBackE");
}

HT_REGISTER(BrownDirtRemoverTool) {
  RegisterToolFamily(t);
  HT_FIELDS(t, moveRectSize, stationaryRectSize, character, otherGO, imgOfOther, count,
            proccessedDirtCount, isAnimate);
  HT_OPS(t, SetCorrectSprite, MoveBack);
  HT_ROUTINES(t, ToolAnimationE);
}

}  // namespace ht
