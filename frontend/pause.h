// The pause button's popup: freezes the game and offers resume and home.
#pragma once
#include "engine/behaviour.h"
#include "engine/handle.h"

namespace ht {

class Pause : public Behaviour {
 public:
  Ref<GameObject> pausePopupParent;
  Ref<GameObject> popup;
  // Build position of the scene that home loads.
  int selectionSceneIndex = 0;

  void PauseClicked();
  void ResumeClick();
  void Home();

  void Start() override;

 private:
  bool Ready() const;
  Routine FreezeE();
  Routine HideE();
};

}  // namespace ht
