// The level hub. The run-long flags live here because every finished scene sets
// them before it returns to the hub.
#pragma once
#include "engine/behaviour.h"

namespace ht {

class LevelSelectionManager : public Behaviour {
 public:
  // Set by a finished treatment or check-up: the hub opens the next level by itself.
  static inline bool toNextLevelDirectly = false;
  static inline int currentLevelSelected = 0;
};

}  // namespace ht
