// The caries drill.
#pragma once
#include <string>

#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tool_family.h"

namespace ht {

class TeethHoleRemoveTool : public Behaviour {
 public:
  HT_TOOL_FAMILY_FIELDS;
  Ref<GameplayMainManager> _gameplayMainManager;
  Ref<GameObject> hintParent;
  Ref<GameObject> hint1;
  Ref<GameObject> hint2;
  // Holes drilled so far.
  int32_t processedTeethCount = 0;
  Ref<GameObject> leftInnerViewTeeth;
  Ref<GameObject> rightInnerViewTeeth;
  std::string otherName;
  Ref<GameObject> otherGO;

  HT_TOOL_FAMILY_HANDLERS(TeethHoleRemoveTool);
  void ShowHints() { SetHints({&hintParent}, true); }
  void HideHints() { SetHints({&hintParent}, false); }
  void OnContact(GameObject& target);
  void StartWork(GameObject& target);
};

}  // namespace ht
