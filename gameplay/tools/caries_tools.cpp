/*
 * Drills a hole the tool has touched and then opens that tooth's close-up. StartWork remembers the
 * hole and counts it, and DrillAnimE shakes the drill, shows the close-up and picks the ending
 * from that count: a return to the tray, or MoveBackE. OneTeethProcessE adds to the same
 * processedTeethCount, so both paths bring the final return nearer.
 */
#include "gameplay/tools/caries_tools.h"

namespace ht {

constexpr ToolDef TeethHoleRemoveTool::kDef{
    .gateValue = int(ToolsName::TeethHoleRemove) + 1,
    .targetTag = "BlackHoleCollider",
    .movableSprite = "Gameplay/ToolsMove/4",
    .traySprite = "Gameplay/Tray/4",
    .pivot = {0.2f, 0.7f},
    .releasePulse = ReleasePulse::IfBegun,
    .placeOffset = {85, -190, 0},
    .placeTime = 0.5f,
};

void TeethHoleRemoveTool::OnContact(GameObject& target) {
  // The scale is an end value, not a factor, so touching the same hole again does not swell it
  // past 1.4.
  Tween::ScaleTo(&target, {{"scale", Vec3{1.4f, 1.4f, 1.4f}},
                           {"time", 1.2f},
                           {"islocal", true},
                           {"easetype", "linear"}});
  Log::Info("collided with" + target.name);
  if (target.name == "1") SetHints({&hint1}, false);
  if (target.name == "2") SetHints({&hint2}, false);
}

void TeethHoleRemoveTool::StartWork(GameObject& target) {
  otherName = target.name;
  otherGO = &target;
  processedTeethCount += 1;
  StartCoroutine(DrillAnimE(), "DrillAnimE");
}

Routine TeethHoleRemoveTool::DrillAnimE() {
  if (_soundController) _soundController->PlayTeethFillingSound();
  co_await WaitForSeconds(0.5f);
  // Each shake returns to where it began, so the drill ends on the hole.
  auto nudge = [this](Vec3 by) { transform().SetLocalPosition(transform().localPosition() + by); };
  // 30 shakes of two 0.05 s halves take about 3 s. Nudges add to the current position, so another
  // move running meanwhile would shift where the drill ends.
  for (int i = 0; i < 30; ++i) {
    nudge({-5, 5, 0});
    co_await WaitForSeconds(0.05f);
    nudge({5, -5, 0});
    co_await WaitForSeconds(0.05f);
  }
  if (_soundController) _soundController->StopTeethFillingSound();
  // A hole with any other name opens nothing, yet the count and the return below still go ahead.
  GameObject* closeUp = otherName == "1"   ? leftInnerViewTeeth.get()
                        : otherName == "2" ? rightInnerViewTeeth.get()
                                           : nullptr;
  if (closeUp)
    closeUp->SetActive(true);
  else
    Log::Warning("TeethHoleRemoveTool: no close-up for hole \"" + otherName + "\"");
  if (_gameplayMainManager) _gameplayMainManager->DisableGreenOxygen();
  canMove = true;
  // StartWork has already counted this hole: the first gives 1 and goes to the tray, the second
  // gives 2 and starts MoveBackE.
  if (processedTeethCount > 1)
    StartCoroutine(MoveBackE(), "MoveBackE");
  else
    OneToolProcessed();
  co_await WaitForSeconds(3);
}

void TeethHoleRemoveTool::OneToolProcessed() {
  GoHome();
  Tween::MoveTo(gameObject(), ReturnArgs(MyConstants::moveBackSpeedMain, "linear"));
  ShowSprite(spriteOfStationaryTool);
  SetCollider(false);
  SetPulse(false);
  HideHints();
}

void TeethHoleRemoveTool::OneTeethProcess() {
  StartCoroutine(OneTeethProcessE(), "OneTeethProcessE");
}

// Drag and contact stay off for one second before the count rises. Entering with 2 gives 3 and
// nothing more; entering with 3 gives 4 and starts MoveBackE.
Routine TeethHoleRemoveTool::OneTeethProcessE() {
  canMove = false;
  SetCollider(false);
  co_await WaitForSeconds(1);
  SetCollider(true);
  canMove = true;
  processedTeethCount += 1;
  Log::Info("processed " + std::to_string(processedTeethCount));
  if (processedTeethCount > 3) StartCoroutine(MoveBackE(), "MoveBackE");
}

HT_REGISTER(TeethHoleRemoveTool) {
  RegisterToolFamily(t);
  HT_FIELDS(t, processedTeethCount, leftInnerViewTeeth, rightInnerViewTeeth, otherName, otherGO);
  HT_OPS(t, OneToolProcessed, OneTeethProcess);
  HT_ROUTINES(t, DrillAnimE, OneTeethProcessE);
}

}  // namespace ht
