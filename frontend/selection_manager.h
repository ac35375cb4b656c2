// The patient selection: the four patients pop in one by one and the child taps
// one. Mason is always free; Emma, Marrie and Jason each come free by winning a
// mini-game with that patient chosen. A free patient bounces and, behind the
// fade, the loading panel and an interstitial, the check-up starts with them; a
// locked one opens its popup, which leads to the mini-game that frees them. The
// tap stores the patient's number either way, so the mini-game runs with them.
#pragma once
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace ht {

class SoundController;
class Fade;

class SelectionManager : public Behaviour {
 public:
  Ref<SoundController> _soundController;
  // The patients in pop-in order.
  std::vector<Ref<GameObject>> characters;
  Ref<GameObject> MarrieGO, EmmaGO, MasonGO, JasonGO;
  // The patient picked last.
  Ref<GameObject> player;
  Ref<Fade> _fade;
  // The marker on a locked patient, hidden once the patient is free.
  Ref<GameObject> emmaMinigameGO, jasonMinigameGO, marrieMinigameGO;
  // A locked patient's popup.
  Ref<GameObject> emmaMiniPopUp, jasonMiniPopUp, marrieMiniPopUp;
  // A patient has been chosen: every further tap is ignored.
  bool isSelected = false;
  Ref<GameObject> loadingGO;

  void MasonMethod();
  void EmmaMethod();
  void MarrieMethod();
  void JasonMethod();
  void PlayButton_Sound();
  // The home button: back to the main menu.
  void HomeButton();

  Routine CharacterAnimationE();
  Routine PlayerSelectE();
  Routine HomeE();

  // Whether the patient with this number (1 Emma, 2 Marrie, 3 Mason, 4 Jason)
  // may be chosen.
  static bool IsUnlocked(int character);

  void Start() override;

 private:
  void Choose(int character, const char* name, const Ref<GameObject>& go,
              const Ref<GameObject>& popup);
};

}  // namespace ht
