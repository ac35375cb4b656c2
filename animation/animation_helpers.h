// Small behaviours designers drop on scene objects: a UI image's fill tween, a
// constant spin, a particle effect's sorting layer, a canvas's camera hook-up
// and an empty marker. No game code calls them.
#pragma once
#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/reflect.h"
#include "engine/sprite_renderer.h"
#include "engine/ui.h"

namespace ht {

// Tweens a filled image's fill amount linearly from wherever it stands to `fillValue`.
class ImageFillTween : public Behaviour {
 public:
  enum class CallType { OnAwake, OnEnable, Manual };

  CallType callType = CallType::OnAwake;
  Fraction fillValue{0};
  Ref<Image> fillingImage;
  float duration = 1;
  float delay = 0;
  bool ignoreTimeScale = false;
  RoutineHandle startFilling;

  // Restarts the fill from the current amount, so it takes the whole duration again.
  void PlayImageFillTween();
  // The fill amount stays where it is.
  void StopImageFillTween();

  void Awake() override;
  void OnEnable() override;

 private:
  Routine FillE();
};

// Turns its object about its own z axis at `rotationSpeed` degrees per second
// of game time (backwards with `reverse`), so it stands still while paused.
class PowerUp : public Behaviour {
 public:
  float rotationSpeed = 99;
  bool reverse = false;

  void Update() override;
};

// Particle effects placed among UI art are lifted onto the "Foreground" layer.
class ParticleSortLayerScript : public Behaviour {
 public:
  Ref<ParticleSystem> particle;

  void Start() override;
};

// Points the canvas on its object at the scene's main camera, which a canvas
// saved in a scene of its own cannot name at design time.
class AssignMeCamera : public Behaviour {
 public:
  void Start() override;
};

// A marker designers find objects by; it does nothing.
class EventsListener : public Behaviour {};

}  // namespace ht

HT_ENUM(ht::ImageFillTween::CallType, "OnAwake", "OnEnable", "Manual");
