// The tablet maze: the child steers a friendly tablet with the on-screen
// joystick up through a winding pipe whose walls it bumps against (it blushes
// red while it touches one); the camera follows it upwards. Reaching the top
// within two minutes wins and frees the chosen patient; otherwise the time-out
// card opens.
#pragma once
#include <cstdint>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/joystick.h"
#include "engine/math.h"
#include "engine/sprite_renderer.h"
#include "engine/ui.h"

namespace ht {

class Rigidbody2D;

class MiniGame2Manager : public Behaviour {
 public:
  int32_t timeLeft = 120;
  int32_t minute = 0;
  int32_t second = 0;
  Ref<Text> timeLeftTxt;
  // The stored selected level; kept as the scene reads it, nothing uses it.
  int32_t charac = 0;
  int32_t selectedCharacter = 0;
  Ref<GameObject> youWon;
  Ref<GameObject> gameOver;
  // The wordless cue that shows how to steer, gone once the child takes the stick.
  Ref<GameObject> joystickHint;
  Ref<Joystick> joystick;

  void StartGame();
  void RestartLevel();
  void GameOverOk();
  void GameCompleteOk();
  void GameOver();
  void YouWon();
  void Complete();

  Routine CountDownE();

  // Won or timed out: the tablet no longer steers and nothing else is decided.
  bool decided() const { return decided_; }

  void Start() override;
  void Update() override;

 private:
  bool decided_ = false;
};

class Tablet : public Behaviour {
 public:
  Ref<Rigidbody2D> _rigidbody2D;
  // World units per second at full deflection.
  float Speed = 500;
  float movex = 0;
  float movey = 0;
  Ref<SpriteRenderer> srOfTablet;
  Ref<MiniGame2Manager> _miniGame2Manager;
  bool cleardLevel = false;

  // Walls touching the tablet now.
  int wallsTouching() const { return walls_; }

  void Start() override;
  void Update() override;
  void OnCollisionEnter2D(Collider2D& other) override;
  void OnCollisionExit2D(Collider2D& other) override;
  void OnTriggerEnter2D(Collider2D& other) override;
  void OnTriggerExit2D(Collider2D& other) override;

 private:
  void Touch(Collider2D& other, int change);
  int walls_ = 0;
  double lastBump_ = -1e9;
};

// Keeps the camera on its target, only vertically and only while the target is
// within the followed band.
class SmoothCamera2D : public Behaviour {
 public:
  float dampTime = 0.15f;
  Vec3 velocity{};
  Ref<GameObject> target;

  void Update() override;
};

}  // namespace ht
