// The toothpaste station the brush opens before its first use: a recipe of three
// ingredients (honey in the middle, two vegetables), dragged one at a time into
// a bowl, then a stir with the stick, after which the panel flies away and the
// brush pulses again.
#pragma once
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/component_tween.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/sprite_renderer.h"
#include "engine/ui.h"

namespace ht {

class BowlCollider;
class BowlStick;
class TeethBrushTool;

// The recipe bar: picks the recipe when the panel opens and slides in.
class Bar_Script : public Behaviour {
 public:
  std::vector<Ref<GameObject>> Shelf_Objects;
  Ref<GameObject> object1, object2, object3;
  Ref<GameObject> honey_shelf;
  Ref<GameObject> honey_stick;
  Ref<GameObject> honey_bar;
  Ref<GameObject> honey_bowl;

  void Start() override;
  Routine BarSlider(Ref<GameObject> bar);
};

// A shelf ingredient the player drags to the bowl (for the honey, its stick).
class MoveObjects_Script : public Behaviour {
 public:
  Vec3 returnPosition{};
  Ref<GameObject> honey_stick;
  Ref<GameObject> bowl;
  Ref<BowlCollider> _BC;
  Ref<AudioSource> ChopSound;

  void Start() override;
  void BeginDrag();
  void Drag();
  void EndDrag();

 private:
  bool Blocked() const;
};

// The bowl: takes each recipe ingredient in, one at a time, and readies the
// stick once three are in.
class BowlCollider : public Behaviour {
 public:
  Ref<TweenRotation> tween;
  Ref<MoveObjects_Script> _MoveObjectScript;
  Ref<GameObject> bar;
  Ref<GameObject> shelf_object;
  Ref<GameObject> obj_bowlchild;
  Ref<GameObject> Shelf;
  Ref<ParticleSystem> ObjectParticles;
  Ref<AudioSource> ObjectAudio;
  Vec3 returnPosition{};
  // An ingredient is being used; no other may be picked up meanwhile.
  bool animation_on = false;
  Ref<GameObject> Honey_Shelf;
  // Vegetables in the bowl.
  int32_t i = 0;
  // Ingredients in the bowl.
  int32_t in_bowl = 0;
  Ref<GameObject> newParent;
  Ref<BowlStick> _bowlStick;
  Ref<GameObject> bowlStickGO;

  void Start() override;
  void OnTriggerEnter2D(Collider2D& other) override;

  void SetBowlImage(GameObject& other, int count);
  void FadeBarObject(GameObject& bowlChild);
  void ObjectRotator(GameObject& obj);
  void FadeOutBowlObject(GameObject& bowlChild);
  void CanMoveStick();
  Routine StopParticles(Ref<GameObject> other);
  // Kept for the scene data; nothing starts it.
  Routine BowlStickAnimation(Ref<GameObject> bowl);
};

// The stirring stick: ready once the bowl is full, stirs when tapped, then
// closes the panel and wakes the brush.
class BowlStick : public Behaviour {
 public:
  bool canMove = true;
  Ref<Animator> anim;
  Ref<Image> imgOfPaste;
  Ref<GameObject> pasteGO;
  Ref<GameObject> parent;
  Ref<GameObject> toothPastePanel;
  Ref<TeethBrushTool> _teethBrushTool;
  Ref<GameObject> teethBrushGO;
  Ref<AudioSource> MakeingToothPast;
  Ref<TweenScale> _tweenScale;

  void Start() override;
  void ObjectPointerDown();
  void EnableStick();
  Routine BowlStickE();
};

}  // namespace ht
