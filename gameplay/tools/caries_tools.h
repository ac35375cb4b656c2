// The caries drill: it drills the two black holes one after the other, each
// opening that tooth's close-up, and its step ends once the second is drilled.
#pragma once
#include <string>

#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tool_family.h"

namespace ht {

class TeethHoleRemoveTool : public ToolBehaviour<TeethHoleRemoveTool> {
 public:
  static const ToolDef kDef;

  Ref<GameplayMainManager> _gameplayMainManager;
  Ref<GameObject> hintParent;
  Ref<GameObject> hint1;
  Ref<GameObject> hint2;
  // Holes drilled so far.
  int32_t processedTeethCount = 0;
  // The close-ups of holes "1" and "2".
  Ref<GameObject> leftInnerViewTeeth;
  Ref<GameObject> rightInnerViewTeeth;
  // The hole being drilled.
  std::string otherName;
  Ref<GameObject> otherGO;

  void ShowHints() { SetHints({&hintParent}, true); }
  void HideHints() { SetHints({&hintParent}, false); }
  void OnContact(GameObject& target);
  void StartWork(GameObject& target);

  Routine DrillAnimE();
  // Back to the tray after the first hole, still open for the second but
  // without its pulse: the filling wakes it.
  void OneToolProcessed();
  void OneTeethProcess();
  Routine OneTeethProcessE();
};

}  // namespace ht
