#include "foundation/fade.h"

#include <utility>

#include "engine/log.h"
#include "engine/reflect.h"

namespace ht {

HT_REGISTER(Fade) {
  HT_FIELDS(t, imgOfFade);
  HT_OPS(t, ScreenLoad, FadeIn, FadeOut, FadeInFadeOut);
  HT_ROUTINES(t, FadeInThenFadeOutAnimE);
}

HT_REGISTER(Loading) {
  HT_ROUTINES(t, SelfDisableE);
}

HT_REGISTER(LoadingManager) {
  HT_FIELDS(t, GO1, GO2, GO3);
  HT_ROUTINES(t, LoadingE);
}

namespace {
constexpr const char* kDisableRoutine = "DisableAfterE";
constexpr const char* kCycleRoutine = "FadeInThenFadeOutAnimE";
constexpr const char* kClearRoutine = "StopCatchingTapsE";
}  // namespace

Image* Fade::image() {
  Image* img = imgOfFade.get();
  if (!img) Log::Error(Where() + ": no cover image on its object");
  return img;
}

// Fades run on unscaled time so that a paused game (time scale 0) still sees
// the cover move.
void Fade::FadeTo(float alpha, float seconds) {
  if (Image* img = image()) img->CrossFadeAlpha(alpha, seconds, true);
}

void Fade::Start() {
  imgOfFade = gameObject()->GetComponent<Image>();
  if (Image* img = imgOfFade.get()) catchesTaps_ = img->raycastTarget;
  FadeTo(0, 0);
  ScreenLoad();
}

void Fade::ScreenLoad() {
  CatchTaps();
  FadeTo(1, 0);
  ClearOver(2);
  StopCoroutine(kDisableRoutine);
  StartCoroutine(DisableAfterE(2), kDisableRoutine);
}

Routine Fade::DisableAfterE(float seconds) {
  co_await WaitForSeconds(seconds);
  if (Image* img = image()) img->SetEnabled(false);
}

// The cover blocks taps while it shows. The switch-off above waits on game time,
// which stands still under a full-screen ad or a dialog that stops the clock,
// while the clearing runs on real time: without this the screen would show clear
// and still take no tap until the game had run its two seconds.
void Fade::ClearOver(float seconds) {
  FadeTo(0, seconds);
  StopCoroutine(kClearRoutine);
  StartCoroutine(StopCatchingTapsE(seconds), kClearRoutine);
}

Routine Fade::StopCatchingTapsE(float seconds) {
  co_await WaitForSecondsRealtime(seconds);
  // The cross-fade may finish in the frame after this wait.
  while (imgOfFade && imgOfFade->isCrossFading()) co_await NextFrame();
  if (Image* img = imgOfFade.get(); img && img->alphaMultiplier() <= 0) img->raycastTarget = false;
}

void Fade::CatchTaps() {
  StopCoroutine(kClearRoutine);
  if (Image* img = imgOfFade.get()) img->raycastTarget = catchesTaps_;
}

void Fade::FadeIn() {
  // A cover asked for while the scene-start clearing is still pending must stay:
  // the clearing's own switch-off would otherwise remove it before the scene changes.
  StopCoroutine(kDisableRoutine);
  StopCoroutine(kCycleRoutine);
  CatchTaps();
  if (Image* img = image()) img->SetEnabled(true);
  FadeTo(0, 0);
  FadeTo(1, 1);
}

void Fade::FadeOut() {
  StopCoroutine(kDisableRoutine);
  StopCoroutine(kCycleRoutine);
  CatchTaps();
  FadeTo(1, 0);
  ClearOver(1);
}

void Fade::FadeInFadeOut() {
  StopCoroutine(kDisableRoutine);
  StopCoroutine(kCycleRoutine);
  CatchTaps();
  if (Image* img = image()) img->SetEnabled(true);
  StartCoroutine(FadeInThenFadeOutAnimE(), kCycleRoutine);
}

Routine Fade::FadeInThenFadeOutAnimE() {
  FadeTo(0, 0);
  FadeTo(1, 1);
  co_await WaitForSeconds(1.2f);
  ClearOver(1);
  co_await WaitForSeconds(1);
  if (Image* img = image()) img->SetEnabled(false);
}

void Loading::Start() {
  StartCoroutine(SelfDisableE(), "SelfDisableE");
}

Routine Loading::SelfDisableE() {
  co_await WaitForSeconds(5);
  gameObject()->SetActive(false);
}

void LoadingManager::Start() {
  bool complete = true;
  for (auto [name, mark] : {std::pair{"GO1", &GO1}, {"GO2", &GO2}, {"GO3", &GO3}})
    if (!*mark) {
      Log::Error(Where() + ": " + name + " is not set");
      complete = false;
    }
  if (complete) StartCoroutine(LoadingE(), "LoadingE");
}

Routine LoadingManager::LoadingE() {
  for (;;) {
    GO1->SetActive(true);
    co_await WaitForSeconds(0.2f);
    GO2->SetActive(true);
    co_await WaitForSeconds(0.2f);
    GO3->SetActive(true);
    co_await WaitForSeconds(0.2f);
    GO1->SetActive(false);
    GO2->SetActive(false);
    GO3->SetActive(false);
    co_await WaitForSeconds(0.2f);
  }
}

}  // namespace ht
