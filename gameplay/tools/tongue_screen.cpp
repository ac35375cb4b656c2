/*
 * Counts squashed germs and closes the close-up when enough are gone. A tap on a germ starts
 * PuchukAnimE, which shows the squashed sprite, swells and fades the germ, and reports to
 * KilledBacteria partway through. The report that reaches kGermsToKill starts TongueScreenEndE,
 * which shrinks the panel and moves the tool bar on. BacteriaAnimation runs apart from this,
 * flipping a picture between two sprites until canAnim goes false.
 */
#include "gameplay/tools/tongue_screen.h"

namespace ht {

namespace {

void ScaleTo(GameObject* go, Vec3 to, float time, std::string_view ease = {}) {
  TweenArgs a{{"scale", to}, {"time", time}, {"islocal", true}};
  if (!ease.empty()) a.Set("easetype", ease);
  Tween::ScaleTo(go, a);
}

}  // namespace

void TongueScreenManager::Start() {
  Engine& e = Engine::Get();
  _soundController = SoundController::Instance();
  _fade = e.FindObjectOfType<Fade>();
  _gameplayMainManager = e.FindObjectOfType<GameplayMainManager>();
  if (!tongueScreenPanel)
    Log::Error(Where() + ": tongueScreenPanel is empty; the screen will not close");
  if (_soundController) _soundController->PlayPopupWooshSound();
}

void TongueScreenManager::KilledBacteria() {
  count += 1;
  if (_soundController) _soundController->PlayGermsKillingPuchukSound();
  // The count alone would start the closing again for a fifth germ, so ending_ keeps it, and the
  // NextTool call inside it, to one run.
  if (count >= kGermsToKill && !ending_) {
    ending_ = true;
    StartCoroutine(TongueScreenEndE(), "TongueScreenEndE");
  }
}

Routine TongueScreenManager::TongueScreenEndE() {
  GameObject* panel = tongueScreenPanel.get();
  ScaleTo(panel, {1.3f, 1.3f, 1.3f}, 0.15f, "linear");
  // This wait is a little shorter than the 0.15 s swell, so the shrink takes over just before the
  // swell has ended.
  co_await WaitForSeconds(0.13f);
  if (bgTongue) bgTongue->SetActive(false);
  ScaleTo(panel, {0, 0, 0}, 0.7f, "linear");
  // The bar moves on while the screen is still shrinking away.
  if (_gameplayMainManager) _gameplayMainManager->NextTool();
  co_await WaitForSeconds(0.8f);
  // The handle is read again because the panel may have been destroyed during the waits; the 0.8 s
  // leave the 0.7 s shrink time to end.
  if (panel = tongueScreenPanel.get(); panel) panel->SetActive(false);
}

void TongueBacteria::Start() {
  Engine& e = Engine::Get();
  _tongueScreenManager = e.FindObjectOfType<TongueScreenManager>();
  imgOfObject = gameObject()->GetComponent<Image>();
  anim = gameObject()->GetComponent<Animator>();
  const std::string where = Where() + ": ";
  if (strOfPuchukBacteria.empty())
    Log::Error(where + "strOfPuchukBacteria is empty; the germ keeps its look when squashed");
  else
    spriteOfPuchukBacteria = Resources::LoadSprite(strOfPuchukBacteria);
  if (!imgOfObject) Log::Error(where + "no Image to show the germ");
  if (!_tongueScreenManager) Log::Error(where + "no TongueScreenManager to report squashes to");
}

void TongueBacteria::ObjectPointerDown() {
  if (squashed_) return;
  squashed_ = true;
  StartCoroutine(PuchukAnimE(), "PuchukAnimE");
}

Routine TongueBacteria::PuchukAnimE() {
  // The animator stops first, so that it does not go on driving the germ while the routine sets
  // its scale, image and sprite.
  if (anim) anim->SetEnabled(false);
  transform().SetLocalScale({1, 1, 1});
  if (imgOfObject) imgOfObject->SetEnabled(true);
  co_await WaitForSeconds(0.3f);
  if (imgOfObject && spriteOfPuchukBacteria) imgOfObject->sprite = spriteOfPuchukBacteria;
  ScaleTo(gameObject(), {3, 3, 3}, 0.5f);
  co_await WaitForSeconds(0.6f);
  if (imgOfObject) imgOfObject->CrossFadeAlpha(0, 1, true);
  // Reported 0.9 s after the tap (0.3 + 0.6), as the one-second fade begins; the germ itself is
  // removed a second later, when the fade is done.
  if (_tongueScreenManager) _tongueScreenManager->KilledBacteria();
  co_await WaitForSeconds(1);
  Destroy(gameObject());
}

void BacteriaAnimation::Start() {
  imgOfObject = gameObject()->GetComponent<Image>();
  if (!imgOfObject) Log::Error(Where() + ": no Image to wiggle");
  sprite1 = Resources::LoadSprite("Gameplay/ToungZoom/Bactaria4/4_1");
  sprite2 = Resources::LoadSprite("Gameplay/ToungZoom/Bactaria4/4_2");
  StartCoroutine(BacteriaAnimE(), "BacteriaAnimE");
}

// The test comes once per pair, so a tap lets the current pair finish.
Routine BacteriaAnimation::BacteriaAnimE() {
  while (canAnim) {
    if (imgOfObject) imgOfObject->sprite = sprite1;
    co_await WaitForSeconds(0.2f);
    if (imgOfObject) imgOfObject->sprite = sprite2;
    co_await WaitForSeconds(0.2f);
  }
}

HT_REGISTER(TongueScreenManager) {
  HT_FIELDS(t, _soundController, _gameplayMainManager, count, _fade, bgTongue, tongueScreenPanel);
  HT_OPS(t, KilledBacteria);
  HT_ROUTINES(t, TongueScreenEndE);
}

HT_REGISTER(TongueBacteria) {
  HT_FIELDS(t, _tongueScreenManager, imgOfObject, spriteOfPuchukBacteria, strOfPuchukBacteria,
            anim);
  HT_OPS(t, ObjectPointerDown);
  HT_ROUTINES(t, PuchukAnimE);
}

HT_REGISTER(BacteriaAnimation) {
  HT_FIELDS(t, imgOfObject, sprite1, sprite2, canAnim);
  HT_OPS(t, ObjectPointerDown);
  HT_ROUTINES(t, BacteriaAnimE);
}

}  // namespace ht
