// The back-key popup that asks whether to quit, and the run-long flags that keep
// it away while a scene change is under way or the pause popup is open.
#pragma once
#include "engine/behaviour.h"
#include "engine/handle.h"

namespace ht {

class Exit : public Behaviour {
 public:
  Ref<GameObject> exitPopupParent;
  Ref<GameObject> popup;
  Ref<GameObject> exitButtonGO;
  bool isMainMenu = false;

  // True while the pause popup is open: closing this popup then leaves the game frozen.
  static inline bool stopExitPopUp = false;
  // True while the back key must not open this popup: from the start of the run,
  // and again whenever a screen starts a scene change, until 3 s after the next
  // scene's Exit starts.
  static inline bool stopAtLoading = true;

  void ExitClicked();
  void YesClick();
  void NoClick();

  void Start() override;
  void Update() override;

 private:
  Routine AllowBackKeyE();
  Routine FreezeNextFrameE();
  Routine CloseE(float seconds, bool realtime);
};

// Grows or shrinks a popup panel on every axis, linearly over 0.2 s, on real
// time so that it moves while the game is frozen.
void ScalePopupTo(GameObject* popup, float scale);

}  // namespace ht
