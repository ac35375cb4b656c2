// The braces cream and the braces.
#pragma once
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tool_family.h"

namespace ht {

class BracesCreamTool : public Behaviour {
 public:
  HT_TOOL_FAMILY_FIELDS;
  Sprite spriteOfMovableTool2;
  Ref<GameplayMainManager> _gameplayMainManager;
  Ref<GameObject> hintParent1;
  Ref<GameObject> hintParent2;
  int32_t count = 0;

  HT_TOOL_FAMILY_HANDLERS(BracesCreamTool);
  void ShowHints() { SetHints({&hintParent1, &hintParent2}, true); }
  void HideHints() { SetHints({&hintParent1, &hintParent2}, false); }
  void StartWork(GameObject& target);
};

class BracesTool : public Behaviour {
 public:
  HT_TOOL_FAMILY_FIELDS;
  Ref<GameplayMainManager> _gameplayMainManager;
  Ref<GameObject> hintParent1;
  Ref<GameObject> hintParent2;
  int32_t count = 0;

  HT_TOOL_FAMILY_HANDLERS(BracesTool);
  void ShowHints() { SetHints({&hintParent1, &hintParent2}, true); }
  void HideHints() { SetHints({&hintParent1, &hintParent2}, false); }
  void OnContact(GameObject& target);
  void StartWork(GameObject& target);
};

}  // namespace ht
