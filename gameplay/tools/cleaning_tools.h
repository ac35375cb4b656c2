// The cleaning tools of the treatment: toothbrush (with the stains it scrubs),
// spray and water suction.
#pragma once
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tool_family.h"

namespace ht {

// The brush is never locked onto a stain: it keeps following the finger and
// counts clean teeth until the fourth, then goes home.
class TeethBrushTool : public ToolBehaviour<TeethBrushTool> {
 public:
  static const ToolDef kDef;

  Sprite spriteOfMovableTool2;
  Ref<GameplayMainManager> _gameplayMainManager;
  Ref<GameObject> hint;
  // True until the toothpaste has been taken.
  bool isFirst = true;
  Ref<GameObject> toothPastePanel;
  bool isCollidedWithTeeth = false;
  // Clean teeth so far.
  int32_t processedTeethCount = 0;

  void ObjectPointerDown();
  // The paste is on the brush: it may be dragged from now on.
  void SetToothpaste();
  void OneTeethProcess();
  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D& other) override;

  Routine OneTeethProcessE();
  Routine ParticleDisableE();
  Routine MoveBackE();

  bool ExtraGate() const { return !isFirst; }
  void ShowHints() { SetHints({&hint}, true); }
  void HideHints() { SetHints({&hint}, false); }
};

// A yellow stain over one tooth: fades a little with every brush stroke and
// vanishes at the 21st. A stroke is the brush coming onto the stain, and each
// turn of the brush while it stays on it (up and down, or side to side), the way
// children brush.
class TeethYellowness : public Behaviour {
 public:
  static constexpr int kStrokesToClean = 21;
  static constexpr int kStrokeCap = 80;
  static constexpr float kFadePerStroke = 0.007f;
  // How far (reference units) the brush must travel one way before a turn
  // counts, so a trembling finger does not scrub.
  static constexpr float kStrokeTravel = 24;

  Ref<Image> imgOfGO;
  Ref<GameObject> teethBrushToolGO;
  Ref<TeethBrushTool> _teethBrushTool;
  Ref<SoundController> _soundController;
  Ref<GameObject> bubbleParticle;
  Ref<GameObject> finishParticle;
  int32_t collisionCount = 0;
  float imgAlpha = 1;
  bool isFinished = false;

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D& other) override;
  Routine TeethCleanE();
  Routine DisableBubbleE();

 private:
  void Stroke();
  // The brush on the stain now, and per axis the way it last went (-1, 0, +1)
  // and the farthest point it reached that way.
  Ref<GameObject> brushOn_;
  int way_[2] = {0, 0};
  float turnFrom_[2] = {0, 0};
};

class SprayTool : public ToolBehaviour<SprayTool> {
 public:
  static constexpr int kPuffs = 4;
  static const ToolDef kDef;

  Sprite spriteOfMovableTool2;
  Ref<GameplayMainManager> _gameplayMainManager;
  Ref<GameObject> hint;
  Ref<GameObject> sprayParticle;
  // The target being sprayed away.
  Ref<GameObject> otherGO;

  Routine MoveBackE();

  void ShowHints() { SetHints({&hint}, true); }
  void HideHints() { SetHints({&hint}, false); }
  void StartWork(GameObject& target);
};

// Drains the water in the patient's mouth; it lives in the third bar layout and
// pulses by its own idle routine while the water is there.
class WaterMouthTool : public ToolBehaviour<WaterMouthTool> {
 public:
  static constexpr int kSuctionCycles = 8;
  static const ToolDef kDef;

  Ref<GameplayMainManager> _gameplayMainManager;
  Ref<GameObject> hint;
  Ref<GameObject> bar3;
  Ref<GameObject> mouthWaterGO;
  // The water has been drained.
  bool used = false;
  Sprite spriteAnim1;
  Sprite spriteAnim2;

  void Start() override;
  Routine MoveBackE();
  // Idle pulse in the bar while the water is still there.
  Routine Move();

  void ShowHints() { SetHints({&hint}, true); }
  void HideHints() { SetHints({&hint}, false); }
  void StartWork(GameObject& target);
};

}  // namespace ht
