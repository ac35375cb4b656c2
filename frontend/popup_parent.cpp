/*
 * Animates a popup that grows in whenever its object is enabled, shrinks away on close before its
 * parent is switched off, or fades out to another scene. The timing lives in coroutines that start
 * a tween and wait for about its length, so the two durations have to be changed together. A
 * separate behaviour slides a nurse picture away after a delay and then switches itself off.
 */
#include "frontend/popup_parent.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/tween.h"
#include "foundation/fade.h"
#include "foundation/my_constants.h"
#include "foundation/sound_controller.h"
#include "frontend/exit.h"

namespace ht {

using P = PopupParent;

HT_REGISTER(PopupParent) {
  HT_FIELDS(t, _soundController, popUp, parent);
  t.field("sceneToLoad", &P::sceneToLoad).namesScene();
  HT_FIELDS(t, _fade);
  HT_OPS(t, CloseButton);
  t.op("PlayButton", &P::PlayButton).namesScene();
  HT_ROUTINES(t, PopupOpenE, PopupCloseE, PlayE);
}

HT_REGISTER(NurseStory) {
  HT_FIELDS(t, nurse);
  HT_ROUTINES(t, NurseLeaveE);
}

namespace {

// Without an ease name the tween's default easing applies.
void ScalePopup(GameObject* popUp, float to, float seconds, const char* ease = nullptr) {
  if (!popUp) return;
  TweenArgs a{{"scale", Vec3{to, to, to}}, {"time", seconds}, {"islocal", true}};
  if (ease) a.Set("easetype", ease);
  Tween::ScaleTo(popUp, a);
}

}  // namespace

void PopupParent::Start() {
  // Replaces whatever the field held; if no Fade is found, PlayE skips the fade but still loads
  // the scene.
  _fade = Engine::Get().FindObjectOfType<Fade>();
}

void PopupParent::OnEnable() {
  StartCoroutine(PopupOpenE(), "PopupOpenE");
}

Routine PopupParent::PopupOpenE() {
  // Looked up at each opening, and TapSound relies on it, staying silent when no controller was
  // found.
  _soundController = Engine::Get().FindObjectOfType<SoundController>();
  if (SoundController* s = _soundController.get()) s->PlayPopupWooshSound();
  if (!popUp) Log::Error(Where() + ": popUp is not set");
  ScalePopup(popUp.get(), 1.3f, 0.5f, "linear");
  // Shorter than the 0.5 s growth, so the settling back to 1.0 takes over 0.05 s before the
  // overshoot to 1.3 would end.
  co_await WaitForSeconds(0.45f);
  ScalePopup(popUp.get(), 1.0f, 0.2f);
  co_await WaitForSeconds(0.2f);
}

void PopupParent::TapSound() {
  if (SoundController* s = _soundController.get()) s->PlayButtonTapSound();
}

void PopupParent::CloseButton() {
  StartCoroutine(PopupCloseE(), "PopupCloseE");
  TapSound();
}

Routine PopupParent::PopupCloseE() {
  ScalePopup(popUp.get(), 1.2f, 0.2f);
  co_await WaitForSeconds(0.15f);
  ScalePopup(popUp.get(), 0.0f, 0.5f, "linear");
  // Lasts as long as the shrink, so the parent goes dark only once the popup is gone, 0.65 s after
  // the close began.
  co_await WaitForSeconds(0.5f);
  if (GameObject* p = parent.get())
    p->SetActive(false);
  else
    Log::Error(Where() + ": parent is not set");
}

void PopupParent::PlayButton(const std::string& scene) {
  Exit::stopAtLoading = true;
  // Kept in the member because PlayE reads it only after its 1.5 s wait.
  sceneToLoad = scene;
  StartCoroutine(PlayE(), "PlayE");
  TapSound();
}

Routine PopupParent::PlayE() {
  if (Fade* f = _fade.get()) f->FadeIn();
  co_await WaitForSeconds(1.5f);
  Engine::Get().scenes().LoadScene(sceneToLoad);
}

void NurseStory::Start() {
  StartCoroutine(NurseLeaveE(), "NurseLeaveE");
}

Routine NurseStory::NurseLeaveE() {
  co_await WaitForSeconds(MyConstants::NURSE_ANIM_TIME);
  if (GameObject* n = nurse.get())
    Tween::MoveTo(n, {{"position", Vec3{384, -363, 0}},
                      {"time", 0.4f},
                      {"islocal", true},
                      {"easetype", "linear"}});
  else
    Log::Error(Where() + ": nurse is not set");
  // Matches the 0.4 s slide; a shorter wait could switch the object off while the nurse is still
  // moving.
  co_await WaitForSeconds(0.4f);
  gameObject()->SetActive(false);
}

}  // namespace ht
