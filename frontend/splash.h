// The start-up scene: the defaults a fresh install needs, the switches every
// launch turns on again, the timed hand-over to the next scene, and the game's
// own consent dialog, which holds the start-up still until a parent answers.
#pragma once
#include <string>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/ui.h"

namespace ht {

class SplashManager : public Behaviour {
 public:
  Routine StartDelayE();
  void Start() override;
};

// The timed hand-over to the main menu, and the network check with its panels:
// a panel while the check runs, and one that offers try again and exit.
class SplashScreenManager : public Behaviour {
 public:
  Ref<GameObject> networkConnectionTestPanel;
  Ref<GameObject> networkConnectionTryAgainPanel;

  void NetworkTestTryAgain();
  void NetworkTestExit();
  void Change_scene();

  Routine st();
  Routine CheckNetworkE();
  Routine startMMAfterSplash();
  void Start() override;
};

class ConsentScript : public Behaviour {
 public:
  Ref<GameObject> dialog;
  // The privacy-policy page, a design-time setting.
  std::string PrivacyPolicy;

  // The answers: Yes and No settle it for every later launch (a grown-up answers
  // them past the parental gate), Decline only for this run.
  void Yes();
  void No();
  void Decline();
  // Past the parental gate: counts as answered for later launches; the dialog
  // stays open.
  void openPrivacyPolicy();
  void ShowConsentDialog();

  // True until the player has answered.
  static bool showConsent();
  // True when the player gave consent.
  static bool getuserconsent();
  // Stores a grown-up's answer given elsewhere (the parents' corner) as the
  // dialog's Yes or No would: settled for later launches.
  static void RememberAnswer(bool consent);

  void Start() override;
  void OnApplicationQuit() override;

 private:
  void Hide();
  void AnswerYes();
  void AnswerNo();
  void LogAnswer(const char* button);
};

// The explanation shown before a tracking-permission prompt, in the layout
// that fits the screen. Two variants with their own orientation rule.
class ATTDialog : public Behaviour {
 public:
  Ref<GameObject> portrait;
  Ref<GameObject> landscape;
  void OKClicked();
  void Start() override;
};

class CustomATT : public Behaviour {
 public:
  Ref<GameObject> portait;
  Ref<GameObject> landscape;
  void Start() override;
};

// A developer screen that leads to the ad-mediation test scene; nothing on the
// road to the main menu uses it.
class Splash : public Behaviour {
 public:
  // A toggle: a button whose state the screen only ever switches off.
  Ref<Button> UserConsentToggle;
  Ref<Button> initButton;
  Ref<Text> sceneIndextxtField;
  int32_t sceneIndex = 0;

  void PendingButtonPressed();
  void InitializeButtonPressed();
  void LevelLoad();
  void onKestradInitialization();
  void Start() override;
};

}  // namespace ht
