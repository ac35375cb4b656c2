// The patient's faces and small signs of life: the five expressions, their frame
// animations, blinking eyes, the heart monitor's trace and the thermometer's
// climbing reading.
#pragma once
#include <cstdint>
#include <string>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/resources.h"
#include "engine/sprite_renderer.h"
#include "engine/ui.h"

namespace ht {

class SoundController;

// Exactly one of the five faces is shown after any call.
class SetExpression : public Behaviour {
 public:
  Ref<GameObject> happyGO, normalGO, painGO, simpleGO, painExtreme;

  void Happy();
  void Normal();
  void Pain();
  void Simple();
  void PainExtreme();

  void Update() override;

 private:
  void Show(const Ref<GameObject>& face);
};

// Plays one face as frames 1..10 and back, from the frame sprites under
// `spriteLocation` + n, starting over each time it is enabled.
class CharacterExpressionAnim : public Behaviour {
 public:
  static constexpr int kFrames = 10;

  std::string spriteLocation;
  Ref<Image> imgOfExpression;
  Sprite spriteOfExpression;

  Routine AnimationE();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowFrame(int n);
};

// Flashes a closed-eyes overlay image now and then.
class EyeBlinkCanvas : public Behaviour {
 public:
  Ref<Image> imgOfEyeBlink;
  int32_t ran = 0;
  bool isFirstTimeRunningScript = true;

  Routine EyeBlinkAnimE();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
};

// Blinks a world sprite's eyes in bursts of one or two blinks.
class SpriteRendererEyeBlink : public Behaviour {
 public:
  std::string eyeFullOpenLocation, eyeHalfOpenLocation, eyeFullClosLocation;
  Ref<SpriteRenderer> srOfThis;
  Sprite spriteEyeFullOpen, spriteEyeHalfClose, spriteEyeFullClosed;
  int32_t ran = 0;
  int32_t animExecution = 0;

  Routine EyeBlinkE();

  void Start() override;

 private:
  void Show(const Sprite& s);
};

// Alternates the heart monitor's two trace sprites.
class HeartbeatAnimation : public Behaviour {
 public:
  Ref<Image> imgOfHeartbeat;
  Sprite spriteOfHeartbeat1, spriteOfHeartbeat2;

  Routine BeatE();

  void Start() override;
};

// The thermometer's display: counts up from 50 to a random reading in 98..103,
// then makes the patient smile below 100 or suffer from 100 up.
class MachineOfThermometer : public Behaviour {
 public:
  Ref<SoundController> _soundController;
  Ref<SetExpression> _setExpression;
  Ref<Text> txtValue, txtValueThermometer;
  int32_t value = 50;
  int32_t random = 0;

  Routine TemperatureValueE();

  void Start() override;
};

}  // namespace ht
