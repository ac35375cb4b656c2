// The four check-up tools, used in turn: oxygen mask, thermometer, heart monitor
// and blood-pressure pump.
#pragma once
#include "gameplay/gameplay_common_manager.h"
#include "gameplay/patient_reactions.h"
#include "gameplay/tool_family.h"

namespace ht {

class OxygenMaskTool : public Behaviour {
 public:
  HT_TOOL_FAMILY_FIELDS;
  Ref<GameplayCommonManager> _gameplayCommonManager;
  Ref<SetExpression> _setExpression;
  Ref<GameObject> oxygenParticle;
  Ref<GameObject> hint1;

  HT_TOOL_FAMILY_HANDLERS(OxygenMaskTool);
  // The mask waits for the patient's face to be known.
  bool ExtraGate() const { return bool(_setExpression); }
  void ShowHints() { SetHints({&hint1}, true); }
  void HideHints() { SetHints({&hint1}, false); }
  void StartWork(GameObject& target);
  Routine LateRefrenceAssignerE() { return family_.LateRefrenceAssignerE(); }
};

class TemperatureTool : public Behaviour {
 public:
  HT_TOOL_FAMILY_FIELDS;
  Ref<GameplayCommonManager> _gameplayCommonManager;
  Ref<SetExpression> _setExpression;
  Ref<GameObject> temperatureMachine;
  Ref<GameObject> temperatureValue;
  Ref<GameObject> hint2;

  HT_TOOL_FAMILY_HANDLERS(TemperatureTool);
  void ShowHints() { SetHints({&hint2}, true); }
  void HideHints() { SetHints({&hint2}, false); }
  void StartWork(GameObject& target);
  Routine LateRefrenceAssignerE() { return family_.LateRefrenceAssignerE(); }
};

class HeartTool : public Behaviour {
 public:
  HT_TOOL_FAMILY_FIELDS;
  Sprite spriteOfMovableTool2;
  Ref<GameplayCommonManager> _gameplayCommonManager;
  Ref<SetExpression> _setExpression;
  Ref<GameObject> heartMachine;
  Ref<GameObject> hint3;

  HT_TOOL_FAMILY_HANDLERS(HeartTool);
  void ShowHints() { SetHints({&hint3}, true); }
  void HideHints() { SetHints({&hint3}, false); }
  void StartWork(GameObject& target);
  Routine LateRefrenceAssignerE() { return family_.LateRefrenceAssignerE(); }
};

class StethoTool : public Behaviour {
 public:
  HT_TOOL_FAMILY_FIELDS;
  Sprite spriteOfMovableTool2;
  Ref<GameplayCommonManager> _gameplayCommonManager;
  Ref<SetExpression> _setExpression;
  Ref<GameObject> stethoMachine;
  Ref<GameObject> niddleOfStethoMachine;
  Ref<GameObject> hint4;
  bool isCollided = false;
  int32_t pressCount = 0;
  bool toolProcessed = false;
  int32_t rotationValue = -183;

  HT_TOOL_FAMILY_HANDLERS(StethoTool);
  void ShowHints() { SetHints({&hint4}, true); }
  void HideHints() { SetHints({&hint4}, false); }
  void StartWork(GameObject& target);
  Routine LateRefrenceAssignerE() { return family_.LateRefrenceAssignerE(); }
};

}  // namespace ht
