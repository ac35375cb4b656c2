#include "frontend/level_selection_manager.h"

#include "engine/reflect.h"

namespace ht {

HT_REGISTER(LevelSelectionManager) {}

}  // namespace ht
