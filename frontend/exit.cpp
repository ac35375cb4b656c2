#include "frontend/exit.h"

#include "engine/device.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "frontend/parental_gate.h"

namespace ht {

HT_REGISTER(Exit) {
  HT_FIELDS(t, exitPopupParent, popup, exitButtonGO, isMainMenu);
  HT_OPS(t, ExitClicked, YesClick, NoClick);
}

namespace {
constexpr const char* kFreeze = "FreezeNextFrameE";
constexpr const char* kClose = "CloseE";
}  // namespace

void ScalePopupTo(GameObject* popup, float scale) {
  Tween::ScaleTo(popup, {{"scale", Vec3{scale, scale, scale}},
                         {"time", 0.2f},
                         {"islocal", true},
                         {"easetype", "linear"},
                         {"ignoretimescale", true}});
}

void Exit::Start() {
  if (GameObject* button = exitButtonGO.get())
    button->SetActive(isMainMenu);
  else if (isMainMenu)
    Log::Error(Where() + ": isMainMenu is set but exitButtonGO is not");
  if (!exitPopupParent || !popup)
    Log::Error(Where() + ": " + (!exitPopupParent ? "exitPopupParent" : "popup") + " is not set");
  Log::Info(std::string("Exit: stopAtLoading is ") + (stopAtLoading ? "true" : "false"));
  StartCoroutine(AllowBackKeyE(), "AllowBackKeyE");
}

Routine Exit::AllowBackKeyE() {
  co_await WaitForSeconds(3);
  stopAtLoading = false;
}

void Exit::Update() {
  // A back key meant for a grown-ups' panel above the screen stays there.
  if (Input::GetKeyDown(Key::Escape) && !stopAtLoading && !GrownUpsOnScreen()) ExitClicked();
}

void Exit::ExitClicked() {
  if (!exitPopupParent || !popup) return;  // named at start
  // A close still under way would otherwise hide the popup just reopened.
  StopCoroutine(kClose);
  gameObject()->SetAsLastSibling();
  exitPopupParent->SetActive(true);
  ScalePopupTo(popup.get(), 1);
  StopCoroutine(kFreeze);
  StartCoroutine(FreezeNextFrameE(), kFreeze);
}

Routine Exit::FreezeNextFrameE() {
  co_await NextFrame();
  Time::SetTimeScale(0);
}

void Exit::YesClick() {
  Application::Quit();
}

void Exit::NoClick() {
  if (!exitPopupParent || !popup) return;
  // A freeze still pending from the opening would outlast the popup.
  StopCoroutine(kFreeze);
  ScalePopupTo(popup.get(), 0);
  StopCoroutine(kClose);
  if (stopExitPopUp) {
    // The pause popup underneath keeps the game frozen.
    StartCoroutine(CloseE(0.5f, true), kClose);
  } else {
    Time::SetTimeScale(1);
    StartCoroutine(CloseE(0.21f, false), kClose);
  }
}

Routine Exit::CloseE(float seconds, bool realtime) {
  if (realtime)
    co_await WaitForSecondsRealtime(seconds);
  else
    co_await WaitForSeconds(seconds);
  if (GameObject* parent = exitPopupParent.get()) parent->SetActive(false);
}

}  // namespace ht
