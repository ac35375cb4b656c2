// The cleaning tools of the treatment: toothbrush, spray and water suction.
#pragma once
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tool_family.h"

namespace ht {

class TeethBrushTool : public Behaviour {
 public:
  HT_TOOL_FAMILY_FIELDS;
  Sprite spriteOfMovableTool2;
  Ref<GameplayMainManager> _gameplayMainManager;
  Ref<GameObject> hint;
  // True until the toothpaste has been taken.
  bool isFirst = true;
  Ref<GameObject> toothPastePanel;
  bool isCollidedWithTeeth = false;
  int32_t processedTeethCount = 0;

  HT_TOOL_FAMILY_HANDLERS(TeethBrushTool);
  bool ExtraGate() const { return !isFirst; }
  void ShowHints() { SetHints({&hint}, true); }
  void HideHints() { SetHints({&hint}, false); }
  void StartWork(GameObject& target);
};

class SprayTool : public Behaviour {
 public:
  HT_TOOL_FAMILY_FIELDS;
  Sprite spriteOfMovableTool2;
  Ref<GameplayMainManager> _gameplayMainManager;
  Ref<GameObject> hint;
  Ref<GameObject> sprayParticle;
  Ref<GameObject> otherGO;

  HT_TOOL_FAMILY_HANDLERS(SprayTool);
  void ShowHints() { SetHints({&hint}, true); }
  void HideHints() { SetHints({&hint}, false); }
  void StartWork(GameObject& target);
};

class WaterMouthTool : public Behaviour {
 public:
  HT_TOOL_FAMILY_FIELDS;
  Ref<GameplayMainManager> _gameplayMainManager;
  Ref<GameObject> hint;
  Ref<GameObject> bar3;
  Ref<GameObject> mouthWaterGO;
  // The water has been drained.
  bool used = false;
  Sprite spriteAnim1;
  Sprite spriteAnim2;

  HT_TOOL_FAMILY_HANDLERS(WaterMouthTool);
  void ShowHints() { SetHints({&hint}, true); }
  void HideHints() { SetHints({&hint}, false); }
  void StartWork(GameObject& target);
  // Idle pulse in the bar while the water is still there.
  Routine Move();
};

}  // namespace ht
