// The parents' corner: the grown-ups' settings, behind the parental gate. Music
// and effects switches, a reset of the child's progress (after a confirm), the
// privacy policy, the choice about personalised ads, rating the game, and a
// plain line on what the game keeps. While it is open a grown-up is known to be
// there, so its own links open without asking the gate again.
//
// It lives beside the gate for the whole run; screens open it with Show().
#pragma once
#include <string>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/resources.h"
#include "engine/ui.h"

namespace ht {

class ParentsCorner : public Behaviour {
 public:
  // The corner itself, and the reset question over it; both inactive at rest.
  Ref<GameObject> panel;
  Ref<GameObject> confirm;
  // The switches' pictures, and what each shows for on and off.
  Ref<Image> musicImage, effectsImage, consentImage;
  std::string musicOnLocation, musicOffLocation;
  std::string effectsOnLocation, effectsOffLocation;
  std::string consentOnLocation, consentOffLocation;
  // The consent row, hidden where ads are never personalised.
  Ref<GameObject> consentRow;
  // What the game keeps, as the build really behaves (the kids-store profile
  // turns the advertising identifier off).
  Ref<Text> collectsText;
  std::string collectsWithAdId, collectsWithoutAdId;
  std::string PrivacyPolicy;

  static ParentsCorner* Instance();
  // Asks the gate, then opens the corner. What every "grown-ups" button calls.
  static void Show();

  bool isOpen() const;
  void Close();
  void MusicClick();
  void EffectsClick();
  // Flips the stored answer about personalised ads.
  void ConsentClick();
  void ResetClick();
  void ResetConfirm();
  void ResetCancel();
  void PrivacyClick();
  void RateClick();

  // Puts back a fresh install's progress: level one, Mason the only patient.
  static void ResetProgress();

  void Awake() override;
  void Start() override;
  // The back key closes the reset question, else the corner.
  void Update() override;
  void OnDestroy() override;

 private:
  void Open();
  void ShowState();
  Sprite music_[2], effects_[2], consent_[2];
};

}  // namespace ht
