// The filling of a drilled tooth inside its close-up. Placed inactive on the
// filling image and woken by the capsule: it fills the cavity, clears the
// close-up away and wakes the drill for its next hole.
#pragma once

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/reflect.h"
#include "engine/ui.h"

namespace ht {

class GameplayMainManager;
class TeethHoleRemoveTool;

class TeethFillingAnim : public Behaviour {
 public:
  Ref<Image> imgOfFillingTeeth;
  float fillAmountTeeth = 0;
  // The close-up's tray of medicine pieces.
  Ref<GameObject> trayParent;
  // The close-up's panel.
  Ref<GameObject> popupParent;
  // The dimming overlay behind the panel.
  Ref<GameObject> transparent;
  // The drilled hole in the mouth.
  Ref<GameObject> teethHole;
  // The whole close-up.
  Ref<GameObject> parentInnveViewTeeth;
  Ref<GameObject> teethHoleRemoveToolGO;
  Ref<TeethHoleRemoveTool> _teethHoleRemoveTool;
  Ref<GameplayMainManager> _gameplayMainManager;

  void Start() override;
  Routine TeethFillingE();
};

}  // namespace ht
