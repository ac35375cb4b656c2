// Inside a tooth's close-up: medicine pieces, each killing its bacterium, and
// the filling capsule, which moves only once two pieces are in and whose drop
// starts the filling. Both are dropped on the cavity's drop zone.
#pragma once
#include <string>

#include "gameplay/tool_family.h"

namespace ht {

class Capsule;

class Medicine : public ToolBehaviour<Medicine> {
 public:
  static const ToolDef kDef;

  Ref<GameObject> hint;
  Ref<Image> imgOfMedicine;
  // Resource path of the splat the piece turns into.
  std::string puchukSpriteLocation;
  Sprite spriteOfPuchuk;
  // The bacterium this piece kills.
  Ref<GameObject> bacteriaGO;
  Ref<GameObject> capsuleGO;
  Ref<Capsule> _capsule;

  void ShowHints() { SetHints({&hint}, true); }
  void HideHints() { SetHints({&hint}, false); }

  void Start() override;
  void OnTriggerEnter2D(Collider2D& other) override;
  Routine MedicineDropAnimE();
};

class Capsule : public ToolBehaviour<Capsule> {
 public:
  static const ToolDef kDef;

  Ref<GameObject> hint;
  // Pieces of medicine applied so far; the capsule moves only after the second.
  int32_t count = 0;
  // The close-up's filling, started when the capsule has sunk in.
  Ref<GameObject> teethFillingAnimGO;

  void ObjectPointerUp();
  bool ExtraGate() const { return count > 1; }
  void ShowHints() { SetHints({&hint}, true); }
  void HideHints() { SetHints({&hint}, false); }

  void Start() override;
  void OnTriggerEnter2D(Collider2D& other) override;
  Routine MedicineDropAnimE();
};

// The cavity's drop zone. It holds its place for the first seconds of the
// close-up, while the panel pops open around it.
class MedicineCollider : public Behaviour {
 public:
  void Start() override;
  Routine RepositionE();
};

}  // namespace ht
