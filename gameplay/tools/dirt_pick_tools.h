// The tools that pick dirt out of the mouth and drop it into a tray: leaf
// tweezers, black-dirt pick and wood tweezers.
#pragma once
#include <string>

#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tool_family.h"

namespace ht {

class TweezerLeafTool : public Behaviour {
 public:
  HT_TOOL_FAMILY_FIELDS;
  Sprite spriteOfMovableTool2;
  Ref<GameplayMainManager> _gameplayMainManager;
  // Holding a piece.
  bool haveAlreadyLeaf = false;
  Ref<GameObject> leafDirtTrayGO;
  std::string leafName;
  int32_t leafCount = 0;
  Ref<GameObject> hintParent, hint1, hint2, hint3;

  HT_TOOL_FAMILY_HANDLERS(TweezerLeafTool);
  bool ExtraGate() const { return !haveAlreadyLeaf; }
  void ShowHints() { SetHints({&hintParent}, true); }
  void HideHints() { SetHints({&hint1, &hintParent}, false); }
  void AfterRelease() { isBegin = false; }
  void StartWork(GameObject& target);
};

class PlasBlackDirtTool : public Behaviour {
 public:
  HT_TOOL_FAMILY_FIELDS;
  Sprite spriteOfMovableTool2;
  Ref<GameplayMainManager> _gameplayMainManager;
  bool haveAlreadyLeaf = false;
  Ref<GameObject> blackDirtTrayGO;
  Ref<GameObject> hintParent, hint1;

  HT_TOOL_FAMILY_HANDLERS(PlasBlackDirtTool);
  bool ExtraGate() const { return !haveAlreadyLeaf; }
  void ShowHints() { SetHints({&hintParent}, true); }
  void HideHints() { SetHints({&hint1, &hintParent}, false); }
  void StartWork(GameObject& target);
};

class TweezerWoodTool : public Behaviour {
 public:
  HT_TOOL_FAMILY_FIELDS;
  Sprite spriteOfMovableTool2;
  Ref<GameplayMainManager> _gameplayMainManager;
  bool haveAlreadyLeaf = false;
  Ref<GameObject> woodDirtTrayGO;
  std::string leafName;
  int32_t leafCount = 0;
  Ref<GameObject> hintParent, hint1, hint2, hint3;

  HT_TOOL_FAMILY_HANDLERS(TweezerWoodTool);
  bool ExtraGate() const { return !haveAlreadyLeaf; }
  void ShowHints() { SetHints({&hintParent}, true); }
  void HideHints() { SetHints({&hint1, &hintParent}, false); }
  void AfterRelease() { isBegin = false; }
  void StartWork(GameObject& target);
};

}  // namespace ht
