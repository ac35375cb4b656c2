// The treatment scene's controller: plays one sequence of steps, each naming the
// tool that is put into the tool bar, and celebrates after the last one.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/reflect.h"

namespace ht {

class SoundController;
class Fade;

// Values are fixed: a step's tool and the tool's index in the bar (value + 1)
// both derive from them.
enum class ToolsName : int32_t {
  TweezerLeaf = 0,
  PlasBlackDirt = 1,
  TeethBrush = 2,
  TeethHoleRemove = 3,
  Spray = 4,
  BrownDirtRemover = 5,
  Injection = 6,
  TeethPuzzle = 7,
  Microscope = 8,
  TweezerWood = 9,
  BracesCream = 10,
  Braces = 11,
  WaterMouth = 12,
  CylinderOxygen = 13,
};

enum class Character : int32_t { Character1 = 0, Character2 = 1, Character3 = 2, Character4 = 3 };

struct Step {
  ToolsName toolsName = ToolsName::TweezerLeaf;
};

struct Sequence {
  std::vector<Step> steps;
  Character character = Character::Character1;
};

struct ToolCondition {
  ToolsName toolsName = ToolsName::TweezerLeaf;
  std::vector<Ref<GameObject>> enabledObjects;
  Event preconditions;
  Event notUsedConditions;
};

}  // namespace ht

HT_ENUM(ht::ToolsName, "TweezerLeaf", "PlasBlackDirt", "TeethBrush", "TeethHoleRemove", "Spray",
        "BrownDirtRemover", "Injection", "TeethPuzzle", "Microscope", "TweezerWood", "BracesCream",
        "Braces", "WaterMouth", "CylinderOxygen");
HT_ENUM(ht::Character, "Character1", "Character2", "Character3", "Character4");
HT_DECLARE_RECORD(ht::Step);
HT_DECLARE_RECORD(ht::Sequence);
HT_DECLARE_RECORD(ht::ToolCondition);

namespace ht {

class GameplayMainManager : public Behaviour {
 public:
  Ref<SoundController> _soundController;
  Ref<GameObject> greenOxygen;
  std::vector<Ref<GameObject>> bottomTools;
  int32_t currentSelectedTool = 1;
  Ref<GameObject> mouthWaterGO;
  int32_t characterSelection = 0;
  Ref<GameObject> character1, character2, character3, character4;
  bool toolSelected = false;
  Ref<GameObject> bar1, bar2, bar3;
  int32_t teethFillingCount = 0;
  Ref<GameObject> particle;
  Ref<Fade> _fade;
  int32_t currentSequence = 0;
  int32_t currentStep = 0;
  std::vector<Sequence> sequences;
  float scaleDuration = 1.0f;
  std::vector<ToolCondition> toolConditions;

  void SetSequence();
  void NextTool();
  void GameFinished();
  void DoneButtonMethod();
  Routine DelayedAction(std::function<void()> action, float delay);
  void EnableGreenOxygen();
  void DisableGreenOxygen();
  void TeethFilligComplete();
  void ActivateBar2();
  void ActivateBar3();
  void ResetMouthWater();

  Routine NextToolTransition();
  Routine Ads();
  Routine ResetMouthE();

  void Start() override;

 private:
  GameObject* BarTool(int index) const;
  static void SetPulse(GameObject* barTool, bool on);
  // Bar entries' scales as laid out, read before any shrink or pulse touches them:
  // a tool that follows itself in a sequence grows back to this, not to the
  // nothing it has just shrunk to.
  std::vector<Vec3> designScales_;
};

}  // namespace ht
