#include "gameplay/tools/puzzle_tools.h"

namespace ht {

const ToolRow& TeethPuzzleTool::Row() {
  static const ToolRow row = [] {
    ToolRow r;
    r.gate = ToolGate::SelectedTool;
    r.gateValue = int(ToolsName::TeethPuzzle) + 1;
    r.targetTag = "TeethPuzzleCollider";
    r.movableSprite = "Gameplay/ToolsMove/8";
    r.traySprite = "Gameplay/Tray/8";
    r.workingSprite = "Gameplay/ToolsMove/8-1";
    r.tap = TapSound::None;
    r.marksBusy = false;  // the tap marks the session busy, not a contact
    r.placement = Placement::Tween;
    r.placeTime = 1.0f;
    return r;
  }();
  return row;
}

void TeethPuzzleTool::ObjectPointerDown() {
  GameplayMainManager* m = _gameplayMainManager.get();
  if (!m || m->currentSelectedTool != family_.row().gateValue || isClicked) return;
  isClicked = true;
  m->toolSelected = true;
  if (!teethPuzzlePanel)
    Log::Error("TeethPuzzleTool on " + gameObject()->Path() + ": teethPuzzlePanel is not set");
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
  family_.ShowSprite(spriteOfStationaryTool);
  Tween::RotateTo(gameObject(), {{"rotation", Vec3{0, 0, 0}}, {"time", 0.5f}, {"islocal", true}});
  family_.GoHome();
  Tween::MoveTo(gameObject(), family_.ReturnArgs(MyConstants::moveBackSpeedMain, "linear"));
  co_await WaitForSeconds(MyConstants::moveBackSpeedMain);
  family_.SetCollider(false);
  family_.SetPulse(false);
  family_.CallNextTool();
}

HT_REGISTER(TeethPuzzleTool) {
  RegisterToolFamily(t);
  t.field("moveRectSize", &TeethPuzzleTool::moveRectSize);
  t.field("stationaryRectSize", &TeethPuzzleTool::stationaryRectSize);
  t.field("character", &TeethPuzzleTool::character);
  t.field("otherGO", &TeethPuzzleTool::otherGO);
  t.field("teethPuzzlePanel", &TeethPuzzleTool::teethPuzzlePanel);
  t.field("bar2", &TeethPuzzleTool::bar2);
  t.field("bar3", &TeethPuzzleTool::bar3);
  t.field("isClicked", &TeethPuzzleTool::isClicked);
}

}  // namespace ht
