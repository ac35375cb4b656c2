#include "frontend/pause.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "foundation/sound_controller.h"
#include "frontend/exit.h"

namespace ht {

HT_REGISTER(Pause) {
  HT_FIELDS(t, pausePopupParent, popup, selectionSceneIndex);
  HT_OPS(t, PauseClicked, ResumeClick, Home);
}

namespace {
constexpr const char* kFreeze = "FreezeE";
constexpr const char* kHide = "HideE";
}  // namespace

void Pause::Start() {
  if (!Ready())
    Log::Error(Where() + ": " + (!pausePopupParent ? "pausePopupParent" : "popup") + " is not set");
}

bool Pause::Ready() const {
  return pausePopupParent && popup;
}

void Pause::PauseClicked() {
  if (!Ready()) return;  // named at start
  // A resume still hiding the overlay would otherwise take it away again.
  StopCoroutine(kHide);
  gameObject()->SetAsLastSibling();
  Exit::stopExitPopUp = true;
  pausePopupParent->SetActive(true);
  ScalePopupTo(popup.get(), 1);
  StopCoroutine(kFreeze);
  StartCoroutine(FreezeE(), kFreeze);
}

Routine Pause::FreezeE() {
  co_await WaitForSeconds(0.2f);
  Time::SetTimeScale(0);
}

void Pause::ResumeClick() {
  if (!Ready()) return;
  // A resume within the opening's 0.2 s must not be followed by its freeze.
  StopCoroutine(kFreeze);
  Exit::stopExitPopUp = false;
  Time::SetTimeScale(1);
  ScalePopupTo(popup.get(), 0);
  StopCoroutine(kHide);
  StartCoroutine(HideE(), kHide);
}

Routine Pause::HideE() {
  co_await WaitForSeconds(0.5f);
  if (GameObject* parent = pausePopupParent.get()) parent->SetActive(false);
}

void Pause::Home() {
  StopCoroutine(kFreeze);  // the next scene must not start frozen
  Exit::stopExitPopUp = false;
  Exit::stopAtLoading = true;
  Time::SetTimeScale(1);
  if (auto* sound = Engine::Get().FindObjectOfType<SoundController>()) sound->StopAllSounds();
  Engine::Get().scenes().LoadScene(selectionSceneIndex);
}

}  // namespace ht
