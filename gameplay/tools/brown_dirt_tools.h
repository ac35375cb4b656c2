// The brown dirt remover.
#pragma once
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tool_family.h"

namespace ht {

class BrownDirtRemoverTool : public Behaviour {
 public:
  HT_TOOL_FAMILY_FIELDS;
  Sprite spriteOfMovableTool2;
  Ref<GameplayMainManager> _gameplayMainManager;
  Ref<GameObject> hintParent;
  Ref<GameObject> otherGO;
  Ref<Image> imgOfOther;

  HT_TOOL_FAMILY_HANDLERS(BrownDirtRemoverTool);
  void ShowHints() { SetHints({&hintParent}, true); }
  void HideHints() { SetHints({&hintParent}, false); }
  void StartWork(GameObject& target);
};

}  // namespace ht
