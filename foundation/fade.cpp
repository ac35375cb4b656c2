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
  FadeTo(0, 0);
  ScreenLoad();
}

void Fade::ScreenLoad() {
  FadeTo(1, 0);
  FadeTo(0, 2);
  StopCoroutine(kDisableRoutine);
  StartCoroutine(DisableAfterE(2), kDisableRoutine);
}

Routine Fade::DisableAfterE(float seconds) {
  co_await WaitForSeconds(seconds);
  if (Image* img = image()) img->SetEnabled(false);
}

void Fade::FadeIn() {
  // A cover asked for while the scene-start clearing is still pending must stay:
  // the clearing's own switch-off would otherwise remove it before the scene changes.
  StopCoroutine(kDisableRoutine);
  StopCoroutine(kCycleRoutine);
  if (Image* img = image()) img->SetEnabled(true);
  FadeTo(0, 0);
  FadeTo(1, 1);
}

void Fade::FadeOut() {
  StopCoroutine(kDisableRoutine);
  StopCoroutine(kCycleRoutine);
  FadeTo(1, 0);
  FadeTo(0, 1);
}

void Fade::FadeInFadeOut() {
  StopCoroutine(kDisableRoutine);
  StopCoroutine(kCycleRoutine);
  if (Image* img = image()) img->SetEnabled(true);
  StartCoroutine(FadeInThenFadeOutAnimE(), kCycleRoutine);
}

Routine Fade::FadeInThenFadeOutAnimE() {
  FadeTo(0, 0);
  FadeTo(1, 1);
  co_await WaitForSeconds(1.2f);
  FadeTo(0, 1);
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
