// The check-up scene's controller: whose turn it is among the four check-up tools.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"

namespace ht {

class SoundController;
class Fade;

class GameplayCommonManager : public Behaviour {
 public:
  Ref<SoundController> _soundController;
  int32_t characterSelected = 0;
  Ref<GameObject> character1, character2, character3, character4;
  std::vector<Ref<GameObject>> bottomBarTools;
  // 1 oxygen mask, 2 thermometer, 3 heart monitor, 4 pressure pump, 5 all done.
  int32_t processedTool = 1;
  Ref<Fade> _fade;

  void NextTool();
  void GamePlayEnd();
  Routine GamePlayEndE();

  void Start() override;

 private:
  void SetPulse(int index, bool on);
  bool leaving_ = false;
};

}  // namespace ht
