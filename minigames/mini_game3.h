// The pop-up tap game: for a minute friends and germs pop out of holes and sink
// back; tapping a germ scores, tapping a friend costs. Enough points at the end
// unlock the chosen patient.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/ui.h"

namespace ht {

class MiniGame3Manager : public Behaviour {
 public:
  int32_t score = 0;
  Ref<Text> scoreText;
  // The holes; a new object becomes a child of one of them.
  std::vector<Ref<GameObject>> objectParent;
  // The object templates, targets and non-targets told apart by their tags.
  std::vector<Ref<GameObject>> objectToAppear;
  bool gameOver = false;
  Ref<Text> timeLeftTxt;
  int32_t timeLeft = 60;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t targetScore = 30;
  Ref<GameObject> gameOverPopUp;
  int32_t selectedCharacter = 0;
  Ref<GameObject> youWonPopup;
  int32_t totalObjectAtOnce = 0;
  int32_t position = 0;
  int32_t newPosition = 0;

  void IncreaseScore();
  void DecreaseScore();
  void GameOver();
  void YouWon();
  void RestartLevel();
  void GameOverOk();
  void GameCompleteOk();
  void StartGame();

  Routine CountDownE();
  Routine InstantiateObjectsE();

  void Start() override;

 private:
  void ShowScore(Color color);
  const GameObject* PickTemplate() const;
  // Copies `pick` into hole `hole` and starts its pop-up.
  void Place(const GameObject* pick, int hole);
  bool SpawnDataUsable() const;
  void LeaveTo(bool goOn);
};

// On each object template: its pop-up, sink and hit animations.
class M3_HiddenObjects : public Behaviour {
 public:
  float animTime = 0.3f;
  // Not hit yet.
  bool canDisappear = true;
  Ref<GameObject> gameManager;
  Ref<MiniGame3Manager> _miniGame3Manager;

  void ObjectPointerDown();
  void AppearObject();

  Routine AppearAnimationE();
  Routine DisAppearAnimationE();
  Routine HitAnimationE();

  void Start() override;

 private:
  void MoveLocal(float y, float time);
  MiniGame3Manager* Manager();
};

}  // namespace ht
