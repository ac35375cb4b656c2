// The oxygen cylinder and the syringe.
#pragma once
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tool_family.h"

namespace ht {

class CylinderOxygenTool : public Behaviour {
 public:
  HT_TOOL_FAMILY_FIELDS;
  Ref<GameplayMainManager> _gameplayMainManager;
  Ref<GameObject> bar3;
  Ref<GameObject> hint;
  Ref<GameObject> oxygenParticles;

  HT_TOOL_FAMILY_HANDLERS(CylinderOxygenTool);
  void ShowHints() { SetHints({&hint}, true); }
  void HideHints() { SetHints({&hint}, false); }
  void StartWork(GameObject& target);
  // Idle pulse in the bar.
  Routine Move();
};

class InjectionTool : public Behaviour {
 public:
  HT_TOOL_FAMILY_FIELDS;
  Ref<GameplayMainManager> _gameplayMainManager;
  // Exactly one of the two looks is active.
  Ref<GameObject> stationaryGO;
  Ref<GameObject> moveableGO;
  Ref<GameObject> hint;
  Ref<GameObject> otherGO;

  HT_TOOL_FAMILY_HANDLERS(InjectionTool);
  void HeldLook();
  void TrayLook();
  void ShowHints() { SetHints({&hint}, true); }
  void HideHints() { SetHints({&hint}, false); }
  void StartWork(GameObject& target);
};

}  // namespace ht
