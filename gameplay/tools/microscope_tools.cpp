/*
 * Carries the microscope from its contact with the target to its return to the bar. OnContact
 * records the touched object, and StartWork plays the scan sound, destroys that object and starts
 * MoveBackE. That routine opens the tongue screen, keeps the tool in place for two seconds, then
 * sends it home.
 */
#include "gameplay/tools/microscope_tools.h"

namespace ht {

constexpr ToolDef MicroscopeTool::kDef{
    .gateValue = int(ToolsName::Microscope) + 1,
    .targetTag = "MicroscopeCollider",
    .movableSprite = "Gameplay/ToolsMove/9",
    .traySprite = "Gameplay/Tray/9",
    .placeTime = 1.0f,
};

void MicroscopeTool::Start() {
  SetUp();
  _fade = Engine::Get().FindObjectOfType<Fade>();
}

void MicroscopeTool::OnContact(GameObject& target) {
  otherGO = &target;
  if (_soundController) _soundController->PlayPuttingTeethBackSound();
}

// The spot is looked at once only: it goes for good.
void MicroscopeTool::StartWork(GameObject& target) {
  // The lens scans the tongue as its screen opens.
  if (SoundController* s = _soundController.get();
      s && SoundController::EffectsOn() && s->ScannerSound)
    s->ScannerSound->Play();
  Destroy(&target);
  StartCoroutine(MoveBackE(), "MoveBackE");
}

Routine MicroscopeTool::MoveBackE() {
  if (GameObject* screen = panelTongueScreen.get())
    screen->SetActive(true);
  else
    Log::Error(Where() + ": panelTongueScreen is empty; the step cannot end");
  // This routine does not set the flag back to true, even after the tool is home.
  canMove = false;
  co_await WaitForSeconds(kOnTongueTime);
  ShowSprite(spriteOfStationaryTool);
  Tween::RotateTo(gameObject(), {{"rotation", Vec3{0, 0, 0}}, {"time", 0.5f}, {"islocal", true}});
  GoHome();
  Tween::MoveTo(gameObject(), ReturnArgs(MyConstants::moveBackSpeedMain, "linear"));
  // Waits exactly as long as the return tween lasts, so the collider and pulse go off at the end
  // of the trip.
  co_await WaitForSeconds(MyConstants::moveBackSpeedMain);
  SetCollider(false);
  SetPulse(false);
}

HT_REGISTER(MicroscopeTool) {
  RegisterToolFamily(t);
  HT_FIELDS(t, moveRectSize, stationaryRectSize, character, otherGO, bgTongueScreen,
            panelTongueScreen, _fade);
}

}  // namespace ht
