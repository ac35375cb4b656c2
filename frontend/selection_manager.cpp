/*
 * Runs the patient selection screen from the first pop-in to the scene change. Start finds the
 * sound and fade services and sets off the pop-in; a tap then ends in PlayerSelectE, in a locked
 * patient's popup or in HomeE. All taps share isSelected, which is set once the screen is being
 * left, so only one way out can run. Each way out closes the analytics session that Start opened.
 */
#include "frontend/selection_manager.h"

#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/tween.h"
#include "foundation/fade.h"
#include "foundation/flurry_analytics_check.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "foundation/sound_controller.h"
#include "frontend/exit.h"
#include "monetization/tessivo.h"

namespace ht {

using S = SelectionManager;

HT_REGISTER(SelectionManager) {
  HT_FIELDS(t, _soundController, characters, MarrieGO, EmmaGO, MasonGO, JasonGO, player, _fade,
            emmaMinigameGO, jasonMinigameGO, marrieMinigameGO, emmaMiniPopUp, jasonMiniPopUp,
            marrieMiniPopUp, isSelected, loadingGO);
  HT_OPS(t, MasonMethod, EmmaMethod, MarrieMethod, JasonMethod, PlayButton_Sound, HomeButton);
  HT_ROUTINES(t, CharacterAnimationE, PlayerSelectE, HomeE);
}

namespace {
constexpr int kEmma = 1, kMarrie = 2, kMason = 3, kJason = 4;

// Scales evenly on all three axes; an unset object is skipped, so the caller's waits still run
// their course.
void ScaleTo(GameObject* g, float to, float seconds) {
  if (!g) return;
  Tween::ScaleTo(g, {{"scale", Vec3{to, to, to}}, {"time", seconds}, {"islocal", true}});
}

void ShowBanner() {
  if (Tessivo* ads = Tessivo::Instance())
    ads->ShowBanner("banner", AdSize::Banner(), 0, 1, false, true);
}
}  // namespace

// Only a stored value of exactly 1 counts as free. A missing key reads as 0 and an unknown number
// falls through to false, so both stay locked.
bool SelectionManager::IsUnlocked(int character) {
  switch (character) {
    case kMason:
      return true;
    case kEmma:
      return MyUtils::GetInt(MyConstants::EMMA, 0) == 1;
    case kMarrie:
      return MyUtils::GetInt(MyConstants::MARRIE, 0) == 1;
    case kJason:
      return MyUtils::GetInt(MyConstants::JASON, 0) == 1;
  }
  return false;
}

void SelectionManager::Start() {
  FlurryAnalyticsCheck::StartFlurry("SelectionScreen");
  std::string where = Where() + ": ";
  // Each row ties a patient's number to its marker field by reference, so one loop can both name a
  // missing field in the log and hide the marker of a free patient.
  struct Marker {
    int character;
    Ref<GameObject>& go;
    const char* field;
  } markers[] = {{kEmma, emmaMinigameGO, "emmaMinigameGO"},
                 {kJason, jasonMinigameGO, "jasonMinigameGO"},
                 {kMarrie, marrieMinigameGO, "marrieMinigameGO"}};
  for (Marker& m : markers) {
    if (!m.go) Log::Error(where + m.field + " is not set");
    if (IsUnlocked(m.character))
      if (GameObject* g = m.go.get()) g->SetActive(false);
  }
  if (!loadingGO) Log::Error(where + "loadingGO is not set");
  _soundController = Engine::Get().FindObjectOfType<SoundController>();
  StartCoroutine(CharacterAnimationE(), "CharacterAnimationE");
  _fade = Engine::Get().FindObjectOfType<Fade>();
  if (SoundController* s = _soundController.get()) {
    if (AudioSource* gp = s->Gp_bgMusic.get()) gp->Stop();
    s->PlayBgMusic();
  }
  // With four patients the last one appears 1 + 3 * 0.3 = 1.9 s after the start, so this sound
  // comes just behind it.
  Invoke("PlayButton_Sound", 2);
  ShowBanner();
}

Routine SelectionManager::CharacterAnimationE() {
  co_await WaitForSeconds(1);
  for (size_t i = 0; i < characters.size(); ++i) {
    // An empty entry still takes its 0.3 s, which keeps the later patients on their beat.
    if (GameObject* c = characters[i].get()) c->SetActive(true);
    co_await WaitForSeconds(0.3f);
  }
}

void SelectionManager::PlayButton_Sound() {
  SoundController* s = _soundController.get();
  if (AudioSource* a = s ? s->_PlayButtonSound.get() : nullptr) a->Play();
}

// No lock check and no popup here: Mason goes straight to the bounce.
void SelectionManager::MasonMethod() {
  if (isSelected) return;
  Log::Info("I am Mason");
  player = MasonGO;
  MyUtils::SetInt(MyConstants::SELECTED_CHARACTER, kMason);
  StartCoroutine(PlayerSelectE(), "PlayerSelectE");
  if (SoundController* s = _soundController.get()) s->PlayCharacterSelectionSound();
}

void SelectionManager::Choose(int character, const char* name, const Ref<GameObject>& go,
                              const Ref<GameObject>& popup) {
  if (isSelected) return;
  Log::Info(std::string("I am ") + name);
  player = go;
  MyUtils::SetInt(MyConstants::SELECTED_CHARACTER, character);
  if (SoundController* s = _soundController.get()) s->PlayCharacterSelectionSound();
  // Only the free branch leads to isSelected being set. A locked choice leaves it false, so
  // another patient can still be tapped afterwards and overwrites both player and the stored
  // number.
  if (IsUnlocked(character))
    StartCoroutine(PlayerSelectE(), "PlayerSelectE");
  else if (GameObject* p = popup.get())
    p->SetActive(true);
}

void SelectionManager::EmmaMethod() {
  Choose(kEmma, "Emma", EmmaGO, emmaMiniPopUp);
}
void SelectionManager::MarrieMethod() {
  Choose(kMarrie, "Marrie", MarrieGO, marrieMiniPopUp);
}
void SelectionManager::JasonMethod() {
  Choose(kJason, "Jason", JasonGO, jasonMiniPopUp);
}

// The waits add up to 5.6 s: the bounce ends at 0.6 s, the loading panel shows at 1.6 s, the
// interstitial is asked for at 2.6 s and the scene loads 3 s later. Nothing waits for the advert
// itself, so a missing ad service changes none of these times.
Routine SelectionManager::PlayerSelectE() {
  Exit::stopAtLoading = true;
  // From here on player can't be changed by another tap, so all three bounce steps act on the same
  // patient.
  isSelected = true;
  ScaleTo(player.get(), 1.2f, 0.3f);
  // Each wait is as long as the tween before it, so one scale step ends before the next begins: up
  // to 1.2, under to 0.9, then back to 1.0.
  co_await WaitForSeconds(0.3f);
  ScaleTo(player.get(), 0.9f, 0.2f);
  co_await WaitForSeconds(0.2f);
  ScaleTo(player.get(), 1.0f, 0.1f);
  co_await WaitForSeconds(0.1f);
  if (Fade* f = _fade.get()) f->FadeIn();
  co_await WaitForSeconds(1);
  if (GameObject* l = loadingGO.get()) l->SetActive(true);
  ShowBanner();
  co_await WaitForSeconds(1);
  if (Tessivo* ads = Tessivo::Instance()) ads->ShowInterestitial("interestitial", nullptr);
  co_await WaitForSeconds(3);
  Engine::Get().scenes().LoadScene("GameplayCommon");
  if (SoundController* s = _soundController.get()) s->PlayGamePlayBgMusic();
  FlurryAnalyticsCheck::EndSessionFlurry();
}

// Taken like a choice, so a patient tapped after it starts nothing.
void SelectionManager::HomeButton() {
  if (isSelected) return;
  isSelected = true;
  Exit::stopAtLoading = true;
  if (SoundController* s = _soundController.get()) s->PlayButtonTapSound();
  StartCoroutine(HomeE(), "HomeE");
}

// The one second gives the fade time to cover the screen before the menu loads; without a Fade the
// wait still runs.
Routine SelectionManager::HomeE() {
  if (Fade* f = _fade.get()) f->FadeIn();
  co_await WaitForSeconds(1);
  Engine::Get().scenes().LoadScene("Mainmenu");
  FlurryAnalyticsCheck::EndSessionFlurry();
}

}  // namespace ht
