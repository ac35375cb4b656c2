// The medicine pieces and the capsule inside the drill's close-up.
#pragma once
#include <string>

#include "gameplay/gameplay_main_manager.h"
#include "gameplay/tool_family.h"

namespace ht {

class Medicine : public Behaviour {
 public:
  HT_TOOL_FAMILY_FIELDS;
  Ref<GameplayMainManager> _gameplayMainManager;
  Ref<GameObject> hint;
  Ref<Image> imgOfMedicine;
  std::string puchukSpriteLocation;
  Sprite spriteOfPuchuk;
  Ref<GameObject> bacteriaGO;

  HT_TOOL_FAMILY_HANDLERS(Medicine);
  void ShowHints() { SetHints({&hint}, true); }
  void HideHints() { SetHints({&hint}, false); }
  void StartWork(GameObject& target);
};

class Capsule : public Behaviour {
 public:
  HT_TOOL_FAMILY_FIELDS;
  Ref<GameplayMainManager> _gameplayMainManager;
  Ref<GameObject> hint;
  // Pieces of medicine applied so far; the capsule moves only after the second.
  int32_t count = 0;
  Ref<GameObject> teethFillingAnimGO;

  HT_TOOL_FAMILY_HANDLERS(Capsule);
  bool ExtraGate() const { return count > 1; }
  void ShowHints() { SetHints({&hint}, true); }
  void HideHints() { SetHints({&hint}, false); }
  void StartWork(GameObject& target);
};

}  // namespace ht
