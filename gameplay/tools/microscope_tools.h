// The microscope: laid on the patient's tongue it opens the tongue screen, whose
// germs the child squashes; the screen, not the microscope, ends the step.
#pragma once
#include "foundation/fade.h"
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tool_family.h"

namespace ht {

class MicroscopeTool : public ToolBehaviour<MicroscopeTool> {
 public:
  static constexpr float kOnTongueTime = 2;
  static const ToolDef kDef;

  Ref<GameplayMainManager> _gameplayMainManager;
  Vec2 moveRectSize{422, 494};
  Vec2 stationaryRectSize{209, 176};
  int32_t character = 0;
  Ref<GameObject> hint;
  // The tongue spot touched.
  Ref<GameObject> otherGO;
  Ref<GameObject> bgTongueScreen;
  Ref<GameObject> panelTongueScreen;
  Ref<Fade> _fade;

  void Start() override;
  // Opens the tongue screen and slips home underneath it.
  Routine MoveBackE();

  void ShowHints() { SetHints({&hint}, true); }
  void HideHints() { SetHints({&hint}, false); }
  void OnContact(GameObject& target);
  void StartWork(GameObject& target);
};

}  // namespace ht
