/*
 * Runs the main menu: it sets up the ads, warns when there is no network, pulses the play button,
 * and leaves for other scenes through timed coroutines. The play and patients buttons set leaving_
 * and Exit::stopAtLoading, bounce the button held in btnGO, and start a routine that fades, covers
 * the screen and loads the next scene. Once leaving_ is set, further presses of those two do
 * nothing. The rating, more-games and privacy operations only open store links and leave the menu
 * running.
 */
#include "frontend/mainmenu_manager.h"

#include <string>

#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "foundation/fade.h"
#include "foundation/flurry_analytics_check.h"
#include "foundation/my_constants.h"
#include "foundation/my_utils.h"
#include "foundation/sound_controller.h"
#include "frontend/exit.h"
#include "frontend/level_selection_manager.h"
#include "frontend/store_links.h"
#include "monetization/open_ads.h"
#include "monetization/tessivo.h"

namespace ht {

using M = MainmenuManager;

HT_REGISTER(MainmenuManager) {
  HT_FIELDS(t, _soundController, playBtnGO, moreGameBtnGO, rateUsBtnGO, btnGO, isAnim, _fade,
            loadingGO, isClicked, patientsBtnGO, selectionScene);
  HT_OPS(t, PlayButtonMethod, RateUsButtonMethod, MoreGamesButtonMethod, MiniGamesGames,
         PatientsButtonMethod, PrivacyPolicy, RateUs, MoreGames);
  HT_ROUTINES(t, CallOpenAds, PopAnimE, ButtonClickAnimE, PlayE, PlayMiniGamesE, PlayPatientsE);
}

namespace {
constexpr const char* kPulse = "PopAnimE";
constexpr const char* kScreen = "Mainmenu";
// With the pulse's own tween values: local, all three axes.
void ScaleTo(GameObject* g, float to, const char* ease = nullptr) {
  if (!g) return;
  TweenArgs a{{"scale", Vec3{to, to, to}}, {"time", 0.15f}, {"islocal", true}};
  if (ease) a.Set("easetype", ease);
  Tween::ScaleTo(g, a);
}
}  // namespace

void MainmenuManager::Awake() {
  if (Tessivo* ads = Tessivo::Instance()) {
    ads->initTessivo(0, 1, false);
    if (!isOpenAdWatched) StartCoroutine(CallOpenAds(), "CallOpenAds");
  }
  if (Application::internetReachability() == NetworkReachability::NotReachable) {
    Tessivo* ads = Tessivo::Instance();
    if (GameObject* dialog = ads ? ads->NoInternetDialog.get() : nullptr) dialog->SetActive(true);
  }
}

void MainmenuManager::Start() {
  FlurryAnalyticsCheck::StartFlurry(kScreen);
  // Marks whatever finishes next as not started by the hub, so its go-on flag unlocks nothing; the
  // hub clears the mark when it loads a level.
  LevelSelectionManager::startedOutsideHub = true;
  std::string where = Where() + ": ";
  if (!playBtnGO) Log::Error(where + "playBtnGO is not set");
  if (!loadingGO) Log::Error(where + "loadingGO is not set");
  _soundController = Engine::Get().FindObjectOfType<SoundController>();
  StartCoroutine(PopAnimE(), kPulse);
  _fade = Engine::Get().FindObjectOfType<Fade>();
  if (Tessivo* ads = Tessivo::Instance())
    ads->ShowBanner("banner", AdSize::Banner(), 0, 1, false, true);
  if (SoundController* s = _soundController.get()) s->PlayBgMusic();
}

// Once per run; leaving the menu before the show kills it, and the next visit
// tries again.
Routine MainmenuManager::CallOpenAds() {
  Log::Info("MainmenuManager: open ad in 2 s");
  co_await WaitForSeconds(2);
  Tessivo* ads = Tessivo::Instance();
  // The choice is made once and kept across the wait, so the ad is shown through the same service
  // that was asked to load it; with the flag off that is Max.
  bool admob = ads && ads->isOpenAdsAdmob;
  AdmobOpenAds* a = admob ? AdmobOpenAds::Instance() : nullptr;
  MaxOpenAds* m = admob ? nullptr : MaxOpenAds::Instance();
  Log::Info(std::string("MainmenuManager: loading an open ad from ") + (admob ? "Admob" : "Max"));
  if (a) a->LoadOpenAds();
  if (m) m->LoadOpenAds();
  co_await WaitForSeconds(3);
  Log::Info("MainmenuManager: showing the open ad");
  if (admob) {
    if (AdmobOpenAds* s = AdmobOpenAds::Instance()) s->showOpenAds();
  } else if (MaxOpenAds* s = MaxOpenAds::Instance()) {
    s->showOpenAds();
  }
  isOpenAdWatched = true;
  Log::Info("MainmenuManager: open ad done for this run");
}

Routine MainmenuManager::PopAnimE() {
  co_await WaitForSeconds(6);
  GameObject* play = playBtnGO.get();
  if (Button* b = play ? play->GetComponent<Button>() : nullptr) b->SetInteractable(true);
  while (isAnim) {
    // Each tween takes 0.15 s but the next follows after 0.13 s, so the steps run into each other.
    // A full beat lasts 3 x 0.13 s plus 2 s, or 2.39 s.
    for (float to : {1.3f, 1.0f, 1.3f}) {
      ScaleTo(playBtnGO.get(), to, "linear");
      co_await WaitForSeconds(0.13f);
    }
    ScaleTo(playBtnGO.get(), 1.0f, "linear");
    co_await WaitForSeconds(2);
  }
}

Routine MainmenuManager::ButtonClickAnimE() {
  GameObject* b = btnGO.get();
  ScaleTo(b, 1.3f);
  co_await WaitForSeconds(0.14f);
  ScaleTo(btnGO.get(), 1.0f);
}

void MainmenuManager::ClickAnimation(GameObject* button) {
  btnGO = button;
  StartCoroutine(ButtonClickAnimE(), "ButtonClickAnimE");
}

void MainmenuManager::TapSound() {
  if (SoundController* s = _soundController.get()) s->PlayButtonTapSound();
}

void MainmenuManager::PlayButtonMethod() {
  // The patients and mini-games buttons set leaving_ too, so a press here while they are fading
  // out does nothing.
  if (isClicked || leaving_) return;
  isClicked = true;
  leaving_ = true;
  Exit::stopAtLoading = true;
  btnGO = playBtnGO;
  isAnim = false;
  // The pulse routine and its running tween are both stopped and the scale put back to 1;
  // otherwise they would go on scaling the button against the click bounce.
  StopCoroutine(kPulse);
  if (GameObject* play = playBtnGO.get()) {
    Tween::Stop(play);
    play->transform.SetLocalScale({1, 1, 1});
  }
  StartCoroutine(ButtonClickAnimE(), "ButtonClickAnimE");
  StartCoroutine(PlayE(), "PlayE");
  TapSound();
}

void MainmenuManager::RateUsButtonMethod() {
  ClickAnimation(rateUsBtnGO.get());
  // The delay lets the bounce finish first: 0.14 s up and 0.15 s down is well under 1 s. The
  // method is named as text, so renaming RateUs means changing this string too.
  Invoke("RateUs", 1);
  TapSound();
}

void MainmenuManager::MoreGamesButtonMethod() {
  ClickAnimation(moreGameBtnGO.get());
  Invoke("MoreGames", 1);
  TapSound();
}

void MainmenuManager::RateUs() {
  StoreLinks::Open(StoreLinks::THIS_APP_PAGE, "menu rate us");
}

void MainmenuManager::MoreGames() {
  StoreLinks::Open(StoreLinks::DEVELOPER_PAGE, "menu more games");
}

void MainmenuManager::PrivacyPolicy() {
  StoreLinks::Open(StoreLinks::PRIVACY_POLICY, "menu privacy policy");
}

// A second press starts a second routine; both load the same scene.
void MainmenuManager::MiniGamesGames() {
  leaving_ = true;
  StartCoroutine(PlayMiniGamesE(), "PlayMiniGamesE");
}

void MainmenuManager::PatientsButtonMethod() {
  if (leaving_) return;
  leaving_ = true;
  Exit::stopAtLoading = true;
  ClickAnimation(patientsBtnGO.get());
  StartCoroutine(PlayPatientsE(), "PlayPatientsE");
  TapSound();
}

// With the waits 1, 1.5 and 2 that both callers pass, the fade starts at 1 s, the loading panel
// appears at 2.5 s and the scene loads at 4.5 s. The scene name is taken by value so that the
// coroutine keeps its own text across the waits.
Routine MainmenuManager::LeaveE(std::string scene, float fadeAfter, float coverAfter,
                                float loadAfter) {
  co_await WaitForSeconds(fadeAfter);
  if (Fade* f = _fade.get()) f->FadeIn();
  co_await WaitForSeconds(coverAfter);
  if (GameObject* l = loadingGO.get()) l->SetActive(true);
  co_await WaitForSeconds(loadAfter);
  Engine::Get().scenes().LoadScene(scene);
  FlurryAnalyticsCheck::EndSessionFlurry();
}

// Follows the steps of LeaveE with the ads added: banners go as the panel appears at 2 s, the
// interstitial is asked for at 3 s, and the scene loads at 6 s whether or not an ad was shown.
Routine MainmenuManager::PlayE() {
  co_await WaitForSeconds(1);
  if (Fade* f = _fade.get()) f->FadeIn();
  co_await WaitForSeconds(1);
  if (GameObject* l = loadingGO.get()) l->SetActive(true);
  if (Tessivo* ads = Tessivo::Instance()) {
    ads->hideBanner();
    ads->hideBigBanner();
  }
  co_await WaitForSeconds(1);
  if (Tessivo* ads = Tessivo::Instance()) ads->ShowInterestitial("interestitial", nullptr);
  co_await WaitForSeconds(3);
  Engine::Get().scenes().LoadScene("LevelSelectionScreen");
  FlurryAnalyticsCheck::EndSessionFlurry();
}

Routine MainmenuManager::PlayMiniGamesE() {
  Exit::stopAtLoading = true;
  // Stored before the waits, so the value is in place when the selection scene loads.
  MyUtils::SetInt(MyConstants::SELECTED_CHARACTER, 3);
  co_await LeaveE("MiniGameSelection", 1, 1.5f, 2);
}

Routine MainmenuManager::PlayPatientsE() {
  co_await LeaveE(selectionScene, 1, 1.5f, 2);
}

}  // namespace ht
