/*
 * Drives the patient's faces, the blinking and heartbeat loops, and the thermometer, as routines
 * of timed sprite, image or text changes. SetExpression switches between face objects, while
 * CharacterExpressionAnim animates a face for as long as it is enabled. The thermometer counts up
 * to a random reading and then picks the face through the SetExpression it found in the scene. The
 * looping routines test their image or renderer at each use and run on without one.
 */
#include "gameplay/patient_reactions.h"

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/reflect.h"
#include "engine/tween.h"
#include "foundation/developer_keys.h"
#include "foundation/sound_controller.h"

namespace ht {

HT_REGISTER(SetExpression) {
  HT_FIELDS(t, happyGO, normalGO, painGO, simpleGO, painExtreme);
  HT_OPS(t, Happy, Normal, Pain, Simple, PainExtreme);
}

HT_REGISTER(CharacterExpressionAnim) {
  HT_FIELDS(t, spriteLocation, imgOfExpression, spriteOfExpression);
  HT_ROUTINES(t, AnimationE);
}

HT_REGISTER(EyeBlinkCanvas) {
  HT_FIELDS(t, imgOfEyeBlink, ran, isFirstTimeRunningScript);
  HT_ROUTINES(t, EyeBlinkAnimE);
}

HT_REGISTER(SpriteRendererEyeBlink) {
  HT_FIELDS(t, eyeFullOpenLocation, eyeHalfOpenLocation, eyeFullClosLocation, srOfThis,
            spriteEyeFullOpen, spriteEyeHalfClose, spriteEyeFullClosed, ran, animExecution);
  HT_ROUTINES(t, EyeBlinkE);
}

HT_REGISTER(HeartbeatAnimation) {
  HT_FIELDS(t, imgOfHeartbeat, spriteOfHeartbeat1, spriteOfHeartbeat2);
}

HT_REGISTER(MachineOfThermometer) {
  HT_FIELDS(t, _soundController, _setExpression, txtValue, txtValueThermometer, value, random);
  HT_ROUTINES(t, TemperatureValueE);
}

namespace {
// A behaviour that needs an image on its own object says so by name.
Image* OwnImage(Behaviour& b) {
  // Callers store the null too: their routines then run on and draw nothing.
  Image* img = b.gameObject()->GetComponent<Image>();
  if (!img) Log::Error(b.Where() + ": no Image on its object");
  return img;
}
}  // namespace

// ---- SetExpression

void SetExpression::Show(const Ref<GameObject>& face) {
  // Clears all five faces before showing one, so the switch leaves at most one up; an unset face
  // leaves none showing.
  for (const Ref<GameObject>* f : {&happyGO, &normalGO, &painGO, &simpleGO, &painExtreme})
    if (GameObject* g = f->get()) g->SetActive(false);
  if (GameObject* g = face.get()) g->SetActive(true);
}

void SetExpression::Happy() {
  Show(happyGO);
}
void SetExpression::Normal() {
  Show(normalGO);
}
void SetExpression::Simple() {
  Show(simpleGO);
}
void SetExpression::PainExtreme() {
  // Starts no timed return of its own, unlike Pain.
  Show(painExtreme);
}

void SetExpression::Pain() {
  Show(painGO);
  // A delayed call, so a later face does not cancel the return to happy.
  Invoke("Happy", 4);
}

void SetExpression::Update() {
  if (!DeveloperKeys::On()) return;
  if (Input::GetKeyDown(Key::Q)) Happy();
  if (Input::GetKeyDown(Key::W)) Normal();
  if (Input::GetKeyDown(Key::E)) Pain();
  if (Input::GetKeyDown(Key::R)) Simple();
}

// ---- CharacterExpressionAnim

void CharacterExpressionAnim::OnEnable() {
  imgOfExpression = OwnImage(*this);
  // OnDisable stops the routine by this name.
  StartCoroutine(AnimationE(), "AnimationE");
}

// Disabling only the behaviour leaves its object's routines running; one
// animation per face is all there may be when it is enabled again.
void CharacterExpressionAnim::OnDisable() {
  StopCoroutine("AnimationE");
}

// The number is appended directly: a spriteLocation ending in "smile" with n 3 loads "smile3".
void CharacterExpressionAnim::ShowFrame(int n) {
  // Loaded on every show: the resource store keeps the sprites, not this face.
  spriteOfExpression = Resources::LoadSprite(spriteLocation + std::to_string(n));
  if (Image* img = imgOfExpression.get()) img->sprite = spriteOfExpression;
}

Routine CharacterExpressionAnim::AnimationE() {
  for (;;) {
    // Plays frames 1 to kFrames at 0.05 s each, rests a second on the last, then plays them
    // backwards and rests two seconds on the first.
    for (int n = 1; n <= kFrames; ++n) {
      ShowFrame(n);
      co_await WaitForSeconds(0.05f);
    }
    co_await WaitForSeconds(1);
    for (int n = kFrames; n >= 1; --n) {
      ShowFrame(n);
      co_await WaitForSeconds(0.05f);
    }
    co_await WaitForSeconds(2);
  }
}

// ---- EyeBlinkCanvas

void EyeBlinkCanvas::Start() {
  imgOfEyeBlink = OwnImage(*this);
  StartCoroutine(EyeBlinkAnimE(), "EyeBlinkAnimE");
  isFirstTimeRunningScript = false;
}

// The first enabling comes before Start, which starts the one routine itself.
void EyeBlinkCanvas::OnEnable() {
  if (!isFirstTimeRunningScript) StartCoroutine(EyeBlinkAnimE(), "EyeBlinkAnimE");
}

void EyeBlinkCanvas::OnDisable() {
  StopCoroutine("EyeBlinkAnimE");
}

Routine EyeBlinkCanvas::EyeBlinkAnimE() {
  for (;;) {
    // Picked anew for each blink: with ran 2 the image shows for 0.1 s and stays hidden for 2.1 s.
    ran = Random::Range(1, 3);
    if (Image* img = imgOfEyeBlink.get()) img->SetEnabled(true);
    co_await WaitForSeconds(0.1f);
    if (Image* img = imgOfEyeBlink.get()) img->SetEnabled(false);
    co_await WaitForSeconds(0.1f);
    co_await WaitForSeconds(float(ran));
  }
}

// ---- SpriteRendererEyeBlink

void SpriteRendererEyeBlink::Start() {
  srOfThis = gameObject()->GetComponent<SpriteRenderer>();
  if (!srOfThis) Log::Error(Where() + ": no SpriteRenderer on its object");
  spriteEyeFullOpen = Resources::LoadSprite(eyeFullOpenLocation);
  spriteEyeHalfClose = Resources::LoadSprite(eyeHalfOpenLocation);
  spriteEyeFullClosed = Resources::LoadSprite(eyeFullClosLocation);
  StartCoroutine(EyeBlinkE(), "EyeBlinkE");
}

void SpriteRendererEyeBlink::Show(const Sprite& s) {
  if (SpriteRenderer* sr = srOfThis.get()) sr->sprite = s;
}

Routine SpriteRendererEyeBlink::EyeBlinkE() {
  co_await WaitForSeconds(2);
  for (;;) {
    // One round: animExecution is the number of blinks, ran the pause after them in seconds. A
    // blink takes 0.3 s, with 0.1 s before the first and between two, so animExecution 2 and ran 3
    // give 0.8 s of blinking and then 3 s with the eye open.
    ran = Random::Range(1, 4);
    animExecution = Random::Range(1, 3);
    Show(spriteEyeFullOpen);
    co_await WaitForSeconds(0.1f);
    for (int blinks = 0;;) {
      Show(spriteEyeHalfClose);
      co_await WaitForSeconds(0.05f);
      Show(spriteEyeFullClosed);
      co_await WaitForSeconds(0.1f);
      Show(spriteEyeHalfClose);
      co_await WaitForSeconds(0.05f);
      Show(spriteEyeFullOpen);
      co_await WaitForSeconds(0.1f);
      ++blinks;
      Show(spriteEyeFullOpen);
      if (blinks >= animExecution) break;
      co_await WaitForSeconds(0.1f);
    }
    co_await WaitForSeconds(float(ran));
  }
}

// ---- HeartbeatAnimation

void HeartbeatAnimation::Start() {
  imgOfHeartbeat = OwnImage(*this);
  spriteOfHeartbeat1 = Resources::LoadSprite("Common/heart-machine-4");
  spriteOfHeartbeat2 = Resources::LoadSprite("Common/heart-machine-5");
  StartCoroutine(BeatE(), "BeatE");
}

Routine HeartbeatAnimation::BeatE() {
  co_await WaitForSeconds(0.1f);
  for (;;) {
    if (Image* img = imgOfHeartbeat.get()) img->sprite = spriteOfHeartbeat1;
    co_await WaitForSeconds(0.2f);
    if (Image* img = imgOfHeartbeat.get()) img->sprite = spriteOfHeartbeat2;
    co_await WaitForSeconds(0.2f);
  }
}

// ---- MachineOfThermometer

void MachineOfThermometer::Start() {
  random = Random::Range(98, 104);
  // The routine reads _soundController and _setExpression only after at least one wait, so the
  // lookups below have run by then.
  StartCoroutine(TemperatureValueE(), "TemperatureValueE");
  _soundController = Engine::Get().FindObjectOfType<SoundController>();
  if (SoundController* s = _soundController.get()) {
    // The effects switch decides only whether the sound starts; the routine stops it without
    // asking.
    if (SoundController::EffectsOn() && s->playthermometerSound) s->playthermometerSound->Play();
  } else {
    Log::Error(Where() + ": no SoundController in the game");
  }
  _setExpression = Engine::Get().FindObjectOfType<SetExpression>();
}

Routine MachineOfThermometer::TemperatureValueE() {
  // value climbs by one every 0.1 s from where it was set: from 90 to a random of 101 takes 11
  // steps, about 1.1 s.
  while (value < random) {
    value += 1;
    co_await WaitForSeconds(0.1f);
    const std::string reading = std::to_string(value);
    if (Text* t = txtValue.get()) t->SetText(reading);
    if (Text* t = txtValueThermometer.get()) t->SetText(reading);
  }
  // A short swell to 1.2 and back marks the end of the count; the wait equals the first tween's
  // time, so the second starts where it ended.
  Tween::ScaleTo(gameObject(),
                 {{"scale", Vec3{1.2f, 1.2f, 1.2f}}, {"time", 0.15f}, {"islocal", true}});
  co_await WaitForSeconds(0.15f);
  Tween::ScaleTo(gameObject(), {{"scale", Vec3{1, 1, 1}}, {"time", 0.15f}, {"islocal", true}});
  if (SoundController* s = _soundController.get())
    if (s->playthermometerSound) s->playthermometerSound->Stop();
  SetExpression* face = _setExpression.get();
  if (!face) {
    Log::Error(Where() + ": no SetExpression in the scene");
    co_return;
  }
  // 99 gives the happy face, 100 the pained one, which SetExpression turns happy again after four
  // seconds.
  if (value < 100)
    face->Happy();
  else
    face->Pain();
}

}  // namespace ht
