// The oxygen cylinder and the syringe: two medical tools that do not finish in
// one go. The cylinder lives in the third bar layout, pulses on its own rhythm
// and can be used again and again; the syringe is set on an injection site,
// then pressed to inject, and its step ends after the second site.
#pragma once
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tool_family.h"

namespace ht {

class CylinderOxygenTool : public ToolBehaviour<CylinderOxygenTool> {
 public:
  static const ToolDef kDef;

  Ref<GameplayMainManager> _gameplayMainManager;
  Ref<GameObject> bar3;
  Ref<GameObject> hint;
  Ref<GameObject> oxygenParticles;

  void ObjectPointerUp();
  // The mouth stays a target: the cylinder may come back to it.
  void OnTriggerEnter2D(Collider2D& other) override;

  // One use: oxygen into the mouth, then home to the dock.
  Routine MoveBackE();
  // Idle pulse in the bar.
  Routine Move();

  void ShowHints() { SetHints({&hint}, true); }
  void HideHints() { SetHints({&hint}, false); }
};

class InjectionTool : public ToolBehaviour<InjectionTool> {
 public:
  static constexpr int kTicks = 85;
  static constexpr float kFillPerTick = 0.01f;
  static constexpr float kTickTime = 0.02f;
  // Where the plunger rests before an injection, under the syringe's hub.
  static constexpr Vec3 kHandleRest{0, -46, 0};
  static const ToolDef kDef;

  Ref<GameplayMainManager> _gameplayMainManager;
  // Exactly one of the two looks is active.
  Ref<GameObject> stationaryGO;
  Ref<GameObject> moveableGO;
  Ref<GameObject> hint;
  // A tapping hand on the plunger while the syringe waits on its site.
  Ref<GameObject> tapHint;
  // The injection site being treated and its image.
  Ref<GameObject> otherGO;
  Ref<Image> imgOfOther;
  // The serum column inside the syringe.
  Ref<GameObject> syrumGO;
  Ref<Image> imgOfSyrum;
  float fillAmountSyrum = 0;
  // The plunger.
  Ref<GameObject> injectionHandle;
  // Sites reached so far.
  int32_t count = 0;
  // The syringe sits on a site.
  bool isCollided = false;
  // An injection is running.
  bool isPressed = false;

  // The press that injects.
  void ObjectPointerDown();
  void Start() override;
  void OnTriggerEnter2D(Collider2D& other) override;

  // The injection, the way home, and either readiness for the next site or the
  // end of the step.
  Routine MoveBackE();
  // The little bounce on arrival at a site.
  Routine PopE();

  void HeldLook();
  void TrayLook();
  void ShowHints() { SetHints({&hint}, true); }
  void HideHints() { SetHints({&hint}, false); }
};

}  // namespace ht
