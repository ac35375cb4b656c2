// The glass shuffle game: a ball is hidden under one of three upturned glasses,
// the glasses swap places, and the player taps the glass that holds the ball.
// One turn per life marker; enough right answers unlock the chosen patient.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/behaviour.h"
#include "engine/component_tween.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/ui.h"

namespace ht {

class MiniGame4Manager : public Behaviour {
 public:
  // Glass i stands over the ball's hiding place i.
  std::vector<Ref<GameObject>> glass;
  Vec3 tempPos1{}, tempPos2{};
  float animTime = 0.3f;
  std::vector<int32_t> numberList;
  std::vector<int32_t> deletedList;
  int32_t random1 = 0, random2 = 0;
  int32_t maxSwitch = 15;
  int32_t switchCount = 0;
  float initialAnimTime = 0;
  int32_t randomItem1 = 0, randomItem2 = 0;
  Ref<GameObject> glassParent;
  Ref<TweenPosition> _tweenPosGlassParent;
  Ref<GameObject> ball;
  Ref<GameObject> ballParent;
  std::vector<Vec3> glassPos;
  Ref<GameObject> rightChoice, wrongChoice;
  int32_t playsCount = 0;
  bool canCheck = false;
  std::vector<Ref<Image>> lives;
  int32_t correctAnswer = 0;
  int32_t selectedCharacter = 0;
  Ref<GameObject> gameOverPopUp, youWonPopUp;
  bool isGameOver = false;
  bool isAnimate = true;
  // A wordless cue (a tapping hand) shown while a tap would start the next turn.
  Ref<GameObject> tapHint;
  // The cups breathe, as a tool in its tray does, while a tap on one is the
  // player's choice; they rest at their own size otherwise.
  std::vector<Ref<TweenScale>> chooseCues;

  void GameStart();
  void SwitchGlass();
  void RightChoice();
  void WrongChoice();
  void Reset();
  void UnParentBall();
  void GameOverFail();
  void YouWon();
  void RestartLevel();
  void GameOverOk();
  void GameCompleteOk();

  Routine GameStartE();
  Routine GlassAnimationE();
  Routine ResetE();

  void Start() override;
  void Update() override;

 private:
  Routine IntroE();
  // Draws one glass index out of numberList into deletedList.
  int32_t Draw(int32_t& position);
  void Score(bool right);
  bool Usable() const;
  bool usable_ = false;
};

// On each glass: passes the player's tap to the manager.
class Glass : public Behaviour {
 public:
  Ref<GameObject> miniGame4Manager;
  Ref<MiniGame4Manager> _miniGame4Manager;

  void ObjectPointerDown();
  void Start() override;

 private:
  MiniGame4Manager* Manager();
};

}  // namespace ht
