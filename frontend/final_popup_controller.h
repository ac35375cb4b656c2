// The popup over a finished treatment or check-up: random reward counts,
// drifting balloons, and the way on (next level) or home (level selection).
#pragma once
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace ht {

class Text;

class FinalPopupController : public Behaviour {
 public:
  Ref<GameObject> loading;
  std::vector<Ref<Text>> valueTexts;
  int randomValueToTextsMin = 1;
  int randomValueToTextsMax = 7;  // exclusive
  float delay = 1;
  std::vector<Ref<GameObject>> ballons;
  // Two corners of the box the balloons drift to (anchored positions).
  Vec2 moveRange1, moveRange2;
  float durationRange1 = 0, durationRange2 = 0;

  void OnClickNext();
  void OnClickHome();
  Routine OnClickingHome();

  void Awake() override;
  void Update() override;

 private:
  Routine MoveBallonsE();
};

}  // namespace ht
