/*
 * Registers the scene behaviours with the engine and carries out their work: a coroutine that
 * fills an image, a spin applied each frame, and two set-ups done once in Start. The fill is the
 * one with state between frames: its handle in startFilling lets a new play or a stop end the
 * routine in progress. A reference that turns out empty is logged and the behaviour gives up.
 */
#include "animation/animation_helpers.h"

#include <algorithm>
#include <string>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/time.h"

namespace ht {

HT_REGISTER(ImageFillTween) {
  HT_FIELDS(t, callType, fillValue, fillingImage, duration, delay, ignoreTimeScale);
  HT_OPS(t, PlayImageFillTween, StopImageFillTween);
}

HT_REGISTER(PowerUp) {
  HT_FIELDS(t, rotationSpeed, reverse);
}

HT_REGISTER(ParticleSortLayerScript) {
  HT_FIELDS(t, particle);
}

HT_REGISTER(AssignMeCamera) {}

HT_REGISTER(EventsListener) {}

// ---- ImageFillTween -------------------------------------------------------------

void ImageFillTween::Awake() {
  if (callType == CallType::OnAwake) PlayImageFillTween();
}

void ImageFillTween::OnEnable() {
  if (callType == CallType::OnEnable) PlayImageFillTween();
}

void ImageFillTween::PlayImageFillTween() {
  // Ends a fill still in progress, or two coroutines would write the same fillAmount in turn.
  StopImageFillTween();
  startFilling = StartCoroutine(FillE());
}

void ImageFillTween::StopImageFillTween() {
  if (!startFilling) return;
  StopCoroutine(startFilling);
  startFilling = {};
}

Routine ImageFillTween::FillE() {
  if (ignoreTimeScale)
    co_await WaitForSecondsRealtime(delay);
  else
    co_await WaitForSeconds(delay);
  Image* image = fillingImage.get();
  if (!image) {
    Log::Error(Where() + ": no \"fillingImage\" to fill");
    co_return;
  }
  // Read after the delay, so a change made to the image while waiting becomes the starting point.
  const float start = image->fillAmount;
  const float target = fillValue;
  float elapsed = 0;
  while (elapsed < duration) {
    // From 0.2 to 1 over 2 s, at 0.5 s elapsed: 0.2 + 0.25 * 0.8 = 0.4.
    image->fillAmount = start + std::clamp(elapsed / duration, 0.0f, 1.0f) * (target - start);
    elapsed += ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    co_await NextFrame();
    // The image may go with its object while the fill runs.
    image = fillingImage.get();
    if (!image) co_return;
  }
  // The loop stops short of the target, so this lands on it exactly; with a duration of 0 it is
  // the whole fill.
  image->fillAmount = target;
}

// ---- PowerUp -----------------------------------------------------------------------

void PowerUp::Update() {
  float step = rotationSpeed * Time::deltaTime();
  Vec3 r = transform().localEulerAngles();
  // At 99 degrees per second a frame of 1/60 s turns it by 1.65 degrees.
  r.z += reverse ? -step : step;
  transform().SetLocalEulerAngles(r);
}

// ---- ParticleSortLayerScript -------------------------------------------------------

void ParticleSortLayerScript::Start() {
  ParticleSystem* p = particle.get();
  if (!p) {
    Log::Error(Where() + ": no \"particle\" system to lift onto the Foreground layer");
    return;
  }
  p->sortingLayerName = "Foreground";
}

// ---- AssignMeCamera ----------------------------------------------------------------

void AssignMeCamera::Start() {
  Canvas* canvas = gameObject()->GetComponent<Canvas>();
  if (!canvas) {
    Log::Error(Where() + ": no canvas on its object");
    return;
  }
  // Without a camera in any scene the engine hands out a stand-in that belongs
  // to none; the canvas is better left as an overlay than tied to it.
  Camera* cam = Camera::main();
  GameObject* camObject = cam ? cam->gameObject() : nullptr;
  if (!camObject || !camObject->scene()) {
    Log::Error(Where() + ": the scene has no main camera");
    canvas->worldCamera = nullptr;
    return;
  }
  canvas->worldCamera = cam;
}

}  // namespace ht
