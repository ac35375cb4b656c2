// The catch game: good things and sweets fall in three lanes towards a bucket the
// child moves lane by lane. Good things caught score, good things missed cost,
// and a sweet caught ends the game; a minute survived wins it. Also the screen
// that lists the mini-games.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/ui.h"

namespace ht {

class Rigidbody2D;

class MiniGameSelectionManager : public Behaviour {
 public:
  void MiniGameSelected(const std::string& scene);
  // The way back to the main menu, behind the fade; a second press, or one after a
  // game was chosen, does nothing.
  void HomeButton();
  Routine HomeE();

  void Start() override;

 private:
  bool leaving_ = false;
};

class MiniGame1Manager : public Behaviour {
 public:
  int32_t timeLeft = 60;
  int32_t minute = 0;
  int32_t second = 0;
  Ref<Text> timeLeftTxt;
  int32_t selectedCharacter = 0;
  Ref<GameObject> gameOverPopUp;
  bool gameOverFlag = false;
  Ref<Text> scoreValueTxt;
  int32_t score = 0;
  int32_t targetScore = 0;
  Ref<GameObject> youWon;
  Ref<GameObject> bucket;

  void StartGame();
  void RestartLevel();
  void GameOverOk();
  void GameCompleteOk();
  void GameOver();
  void Complete();
  void IncreaseScoreUpdate();
  void DecreaseScoreUpdate();

  Routine CountDownE();

  void Start() override;

 private:
  void ShowScore(Color color);
};

class Bucket : public Behaviour {
 public:
  // Seconds one lane move takes.
  float Speed = 0.2f;
  float waitTime = 0;
  float movex = 0;
  float movey = 0;
  // No lane move is running.
  bool canMove = true;
  Ref<Rigidbody2D> _rigidbody2D;
  float currentMouserPosX = 0;
  float previousMousePosX = 0;
  Ref<MiniGame1Manager> _miniGame1Manager;
  // A wordless cue (a hand sliding across the bucket) shown until the bucket
  // first moves.
  Ref<GameObject> swipeHint;

  void MoveRight();
  void MoveLeft();
  void SwipeDetect();
  void Restart();

  Routine RightAnimE();
  Routine LeftAnimE();
  Routine RestartE();

  void Start() override;
  void Update() override;
  void OnCollisionEnter2D(Collider2D& other) override;

 private:
  Routine LaneMove(float dx);
  bool swipeForGame_ = false;
};

class ItemSpawner : public Behaviour {
 public:
  // Templates tagged "Mini1Target" (good) or "Mini1NotTarget" (bad).
  std::vector<Ref<GameObject>> items;

  void SpawnPosition1();
  void SpawnPosition2();
  void SpawnPosition3();

  Routine CollectableSpawnerE();

  void Start() override;
  void Update() override;

 private:
  void SpawnAt(float x);
};

class BottomCollider : public Behaviour {
 public:
  Ref<MiniGame1Manager> _MiniGame1Manager;

  void Start() override;
  void OnCollisionEnter2D(Collider2D& other) override;
};

}  // namespace ht
