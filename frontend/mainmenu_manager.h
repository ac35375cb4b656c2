// The main menu: it starts the ad services for the run, offers the run's one
// app-open ad, a top banner and the menu music, pulses the play button, and
// leads to the level hub, the mini-games and the patients. The links out (rate
// us, more games, privacy policy) go through the one grown-up link helper.
#pragma once
#include "engine/behaviour.h"
#include "engine/handle.h"

namespace ht {

class SoundController;
class Fade;

class MainmenuManager : public Behaviour {
 public:
  Ref<SoundController> _soundController;
  Ref<GameObject> playBtnGO;
  Ref<GameObject> moreGameBtnGO;
  Ref<GameObject> rateUsBtnGO;
  // The button the click animation acts on.
  Ref<GameObject> btnGO;
  // The play button keeps pulsing while true.
  bool isAnim = true;
  Ref<Fade> _fade;
  Ref<GameObject> loadingGO;
  // The menu's app-open ad routine has completed once in this run.
  static inline bool isOpenAdWatched = false;
  // Play has been pressed.
  bool isClicked = false;
  // The patients button, and the scene it leads to (the character selection).
  Ref<GameObject> patientsBtnGO;
  std::string selectionScene = "SelectionScreen";

  void PlayButtonMethod();
  void RateUsButtonMethod();
  void MoreGamesButtonMethod();
  void MiniGamesGames();
  void PatientsButtonMethod();
  void PrivacyPolicy();
  void RateUs();
  void MoreGames();

  Routine CallOpenAds();
  Routine PopAnimE();
  Routine ButtonClickAnimE();
  Routine PlayE();
  Routine PlayMiniGamesE();
  Routine PlayPatientsE();

  void Awake() override;
  void Start() override;

 private:
  void TapSound();
  void ClickAnimation(GameObject* button);
  // Fade, loading panel after `coverAfter` s, and `scene` after `loadAfter` more.
  Routine LeaveE(std::string scene, float fadeAfter, float coverAfter, float loadAfter);
  bool leaving_ = false;
};

}  // namespace ht
