// The spots on the crooked front teeth that the braces tools serve, and the
// little timer bar that runs under a tooth while its braces set.
#pragma once
#include "engine/behaviour.h"
#include "engine/physics.h"
#include "engine/routine.h"
#include "engine/ui.h"

namespace ht {

// A cream spot: a dab of cream pops up once the cream tube has been on it.
class BracesCreamCollider : public Behaviour {
 public:
  Ref<GameObject> creamImageGO;
  Ref<GameObject> hint;
  Ref<BoxCollider2D> _boxCollider2D;

  void Start() override;
  void OnTriggerEnter2D(Collider2D& other) override;
  Routine CreamAnimE();
};

// A braces spot: the braces pop up on the tooth, the timer runs, the cream under
// them fades and the crooked tooth turns and slides straight.
class BracesCollider : public Behaviour {
 public:
  static constexpr float kStraighteningTime = 3;

  Ref<Image> imgOfBracesCream;
  Ref<GameObject> bracesCreamGO;
  Ref<GameObject> bracesImageGO;
  Ref<GameObject> hint;
  Ref<BoxCollider2D> _boxCollider2D;
  Ref<GameObject> teethToCorrect;
  // The tooth's straight local position.
  Vec3 correctPos{};
  Ref<GameObject> timer;

  void Start() override;
  void OnTriggerEnter2D(Collider2D& other) override;
  Routine BracesAnimE();
};

// Runs once, from the first time its object is shown: fills up, then nudges its
// parent right and slides it away to the left.
class BracesTimer : public Behaviour {
 public:
  static constexpr int kSteps = 100;
  static constexpr float kFillPerStep = 0.015f;

  Ref<Image> imgOfTimer;
  // The next fill amount.
  float fill = 0;
  Ref<GameObject> parent;

  void Start() override;
  Routine TimerE();
};

}  // namespace ht
