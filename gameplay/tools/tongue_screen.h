// The tongue screen the microscope opens: germs on a close-up tongue that the
// child squashes one by one; the fourth squash closes the screen and ends the
// step.
#pragma once
#include <string>

#include "engine/sprite_renderer.h"
#include "foundation/fade.h"
#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tool_family.h"

namespace ht {

class TongueScreenManager : public Behaviour {
 public:
  static constexpr int kGermsToKill = 4;

  Ref<SoundController> _soundController;
  Ref<GameplayMainManager> _gameplayMainManager;
  // Germs squashed so far.
  int32_t count = 0;
  Ref<Fade> _fade;
  Ref<GameObject> bgTongue;
  Ref<GameObject> tongueScreenPanel;

  void Start() override;
  // A germ's report that it has been squashed.
  void KilledBacteria();
  Routine TongueScreenEndE();

 private:
  // The screen closes once, however many germs it holds.
  bool ending_ = false;
};

// A germ on the tongue: a tap blows it up, fades it and removes it.
class TongueBacteria : public Behaviour {
 public:
  Ref<TongueScreenManager> _tongueScreenManager;
  Ref<Image> imgOfObject;
  Sprite spriteOfPuchukBacteria;
  std::string strOfPuchukBacteria;
  Ref<Animator> anim;

  void Start() override;
  void ObjectPointerDown();
  Routine PuchukAnimE();

 private:
  // A germ reports its squash once; taps on a germ already going are ignored.
  bool squashed_ = false;
};

// The two-frame wiggle of a germ picture, stopped by a tap.
class BacteriaAnimation : public Behaviour {
 public:
  Ref<Image> imgOfObject;
  Sprite sprite1;
  Sprite sprite2;
  bool canAnim = true;

  void Start() override;
  void ObjectPointerDown() { canAnim = false; }
  Routine BacteriaAnimE();
};

}  // namespace ht
