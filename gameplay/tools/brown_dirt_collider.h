// One brown stain on a tooth. While the scrubber rests on it the stain fades a
// step every tenth of a second; after three seconds of contact in all, taken in
// as many goes as the child likes, it vanishes and tells the scrubber.
#pragma once
#include "engine/behaviour.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "gameplay/tools/brown_dirt_tools.h"

namespace ht {

class BrownDirtCollider : public Behaviour {
 public:
  static constexpr int kSteps = 30;
  static constexpr float kStepTime = 0.1f;
  static constexpr float kFadePerStep = 0.02f;
  // The scrubber is known by its object's name.
  static constexpr const char* kToolName = "BrownDirtRemoverTool";

  Ref<GameObject> hint;
  Ref<Image> imgOfThis;
  // Fading steps done so far.
  int32_t count = 0;
  float alphaOfImage = 1;
  bool isCollided = false;
  Ref<BoxCollider2D> _boxCollider2D;
  Ref<BrownDirtRemoverTool> _brownDirtRemoverTool;
  Ref<GameObject> brownDirtRemoverToolGO;

  void Start() override;
  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D& other) override;
  Routine DirtRemoveE();
};

}  // namespace ht
