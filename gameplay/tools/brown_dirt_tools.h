// The brown dirt remover: a scrubber the child drags across brown stains. The
// stains (BrownDirtCollider) do the fading; the tool only scrubs, counts what the
// stains report and goes home when the last one is gone.
#pragma once
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tool_family.h"

namespace ht {

class BrownDirtRemoverTool : public ToolBehaviour<BrownDirtRemoverTool> {
 public:
  // Stains on the teeth; the tool is done when this many are clean.
  static constexpr int kSpots = 8;
  static constexpr float kFrameTime = 0.1f;
  static constexpr float kFinishTime = 2.0f;
  static const ToolDef kDef;

  Sprite spriteOfMovableTool2;
  Ref<GameplayMainManager> _gameplayMainManager;
  Vec2 moveRectSize{422, 494};
  Vec2 stationaryRectSize{209, 176};
  int32_t character = 0;
  Ref<GameObject> hintParent;
  // The last stain touched and its image.
  Ref<GameObject> otherGO;
  Ref<Image> imgOfOther;
  int32_t count = 0;
  // Stains cleaned so far; the stains themselves add to it.
  int32_t proccessedDirtCount = 0;
  // The scrubbing animation runs while this is true.
  bool isAnimate = false;

  void ObjectPointerUp();
  void ObjectBeginDrag();
  void SetCorrectSprite();
  void MoveBack();
  void OnTriggerEnter2D(Collider2D& other) override;

  Routine ToolAnimationE();
  Routine MoveBackE();

  void ShowHints() { SetHints({&hintParent}, true); }
  void HideHints() { SetHints({&hintParent}, false); }

 private:
  void RestingLook();
  // The final return runs once, however many releases asked for it.
  void StartMoveBack();
  bool movingBack_ = false;
};

}  // namespace ht
