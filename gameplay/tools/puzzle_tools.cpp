/*
 * Runs the tool's single turn. A tap that passes the gate check in ObjectPointerDown latches
 * isClicked and starts MoveBackE, which shows the panel, slides the tool home and then calls the
 * next tool. StartWork is a second way into the same routine, taken with a target. The routine
 * does not wait for the puzzle itself to be finished.
 */
#include "gameplay/tools/puzzle_tools.h"

namespace ht {

constexpr ToolDef TeethPuzzleTool::kDef{
    .gateValue = int(ToolsName::TeethPuzzle) + 1,
    .targetTag = "TeethPuzzleCollider",
    .movableSprite = "Gameplay/ToolsMove/8",
    .traySprite = "Gameplay/Tray/8",
    .workingSprite = "Gameplay/ToolsMove/8-1",
    .tap = TapSound::None,
    .marksBusy = false,  // the tap marks the session busy, not a contact
    .placeTime = 1.0f,
};

void TeethPuzzleTool::ObjectPointerDown() {
  GameplayMainManager* m = _gameplayMainManager.get();
  if (!m || m->currentSelectedTool != def().gateValue || isClicked) return;
  isClicked = true;
  m->toolSelected = true;
  if (!teethPuzzlePanel) Log::Error(WhereUnquoted() + ": teethPuzzlePanel is not set");
  StartCoroutine(MoveBackE(), "MoveBackE");
}

void TeethPuzzleTool::StartWork(GameObject& target) {
  otherGO = &target;
  Destroy(&target);
  StartCoroutine(MoveBackE(), "MoveBackE");
}

Routine TeethPuzzleTool::MoveBackE() {
  canMove = false;
  if (_soundController) _soundController->PlayPuttingTeethBackSound();
  if (GameObject* panel = teethPuzzlePanel.get()) panel->SetActive(true);
  ShowSprite(spriteOfStationaryTool);
  Tween::RotateTo(gameObject(), {{"rotation", Vec3{0, 0, 0}}, {"time", 0.5f}, {"islocal", true}});
  GoHome();
  Tween::MoveTo(gameObject(), ReturnArgs(MyConstants::moveBackSpeedMain, "linear"));
  // The wait uses the same constant as the glide, so the collider and pulse go off and the next
  // tool is called once the tool is home.
  co_await WaitForSeconds(MyConstants::moveBackSpeedMain);
  SetCollider(false);
  SetPulse(false);
  CallNextTool();
}

HT_REGISTER(TeethPuzzleTool) {
  RegisterToolFamily(t);
  HT_FIELDS(t, moveRectSize, stationaryRectSize, character, otherGO, teethPuzzlePanel, bar2, bar3,
            isClicked);
}

}  // namespace ht
