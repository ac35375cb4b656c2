// The four check-up tools, used in turn: oxygen mask, thermometer, heart monitor
// and blood-pressure pump. Each shows a measuring device beside the patient while
// it works and changes the patient's face. Beyond the family's drag and contact,
// each writes its own pointer handlers and its final routine, which carries its work.
#pragma once
#include "gameplay/gameplay_common_manager.h"
#include "gameplay/patient_reactions.h"
#include "gameplay/tool_family.h"

namespace ht {

class OxygenMaskTool : public ToolBehaviour<OxygenMaskTool> {
 public:
  static const ToolDef kDef;

  Ref<GameplayCommonManager> _gameplayCommonManager;
  Ref<SetExpression> _setExpression;
  Ref<GameObject> oxygenParticle;
  Ref<GameObject> hint1;

  Routine MoveBackE();
  // The mask waits for the patient's face to be known.
  bool ExtraGate() const { return bool(_setExpression); }
  void ShowHints() { SetHints({&hint1}, true); }
  void HideHints() { SetHints({&hint1}, false); }
  void OnContact(GameObject& target);
  void StartWork(GameObject& target);
};

class TemperatureTool : public ToolBehaviour<TemperatureTool> {
 public:
  static const ToolDef kDef;

  Ref<GameplayCommonManager> _gameplayCommonManager;
  Ref<SetExpression> _setExpression;
  Ref<GameObject> temperatureMachine;
  Ref<GameObject> temperatureValue;
  Ref<GameObject> hint2;

  Routine MoveBackE();
  void ShowHints() { SetHints({&hint2}, true); }
  void HideHints() { SetHints({&hint2}, false); }
  void OnContact(GameObject& target);
  void StartWork(GameObject& target);
};

class HeartTool : public ToolBehaviour<HeartTool> {
 public:
  static constexpr int kBeats = 20;
  static const ToolDef kDef;

  Sprite spriteOfMovableTool2;
  Ref<GameplayCommonManager> _gameplayCommonManager;
  Ref<SetExpression> _setExpression;
  Ref<GameObject> heartMachine;
  Ref<GameObject> hint3;

  Routine MoveBackE();
  void ShowHints() { SetHints({&hint3}, true); }
  void HideHints() { SetHints({&hint3}, false); }
  void OnContact(GameObject& target);
  void StartWork(GameObject& target);
};

class StethoTool : public ToolBehaviour<StethoTool> {
 public:
  // Presses that move the needle; the one after them finishes the check.
  static constexpr int kPresses = 10;
  static const ToolDef kDef;

  Sprite spriteOfMovableTool2;
  Ref<GameplayCommonManager> _gameplayCommonManager;
  Ref<SetExpression> _setExpression;
  Ref<GameObject> stethoMachine;
  Ref<GameObject> niddleOfStethoMachine;
  Ref<GameObject> hint4;
  // A tapping hand on the bulb while it waits to be pumped.
  Ref<GameObject> tapHint;
  bool isCollided = false;
  int32_t pressCount = 0;
  bool toolProcessed = false;
  int32_t rotationValue = -183;

  Routine MoveBackE();
  // On the arm, each press pumps once; before that a release is the family's.
  void ObjectPointerDown();
  void ObjectPointerUp();
  Routine PopE();
  void ShowHints() { SetHints({&hint4}, true); }
  void HideHints() { SetHints({&hint4}, false); }
  void OnContact(GameObject& target);
  void StartWork(GameObject& target);

 private:
  bool Attached() const { return !canMove && isCollided && !toolProcessed; }
  // The finger went down on the pump while it sat on the arm; the release that
  // ends the drag bringing it there is not a pump.
  bool pumping_ = false;
};

}  // namespace ht
