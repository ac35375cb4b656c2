// The microscope that opens the tongue screen.
#pragma once
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tool_family.h"

namespace ht {

class MicroscopeTool : public Behaviour {
 public:
  HT_TOOL_FAMILY_FIELDS;
  Ref<GameplayMainManager> _gameplayMainManager;
  Ref<GameObject> hint;
  Ref<GameObject> otherGO;

  HT_TOOL_FAMILY_HANDLERS(MicroscopeTool);
  void ShowHints() { SetHints({&hint}, true); }
  void HideHints() { SetHints({&hint}, false); }
  void StartWork(GameObject& target);
};

}  // namespace ht
