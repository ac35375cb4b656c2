#include "gameplay/tools/medicine_tools.h"

namespace ht {

namespace {
// The pieces keep their own look and pivot and take no part in the bar's pulse.
ToolRow MedicineRow() {
  ToolRow r;
  r.gate = ToolGate::CanMoveOnly;
  r.targetTag = "MedicineCollider";
  r.changePivot = false;
  r.usesIsBegin = false;
  r.releaseTime = 0.4f;
  r.releaseEase = "";
  r.releasePulse = ReleasePulse::Unchanged;
  r.marksBusy = false;
  r.placement = Placement::Tween;
  r.placeTime = 0.3f;
  return r;
}
}  // namespace

const ToolRow& Medicine::Row() {
  static const ToolRow row = MedicineRow();
  return row;
}

const ToolRow& Capsule::Row() {
  static const ToolRow row = MedicineRow();
  return row;
}

// Until each piece's own work is in, contact ends the piece's part at once.
void Medicine::StartWork(GameObject&) {}
void Capsule::StartWork(GameObject&) {}

HT_REGISTER(Medicine) {
  RegisterToolFamily(t);
  t.field("imgOfMedicine", &Medicine::imgOfMedicine);
  t.field("puchukSpriteLocation", &Medicine::puchukSpriteLocation);
  t.field("spriteOfPuchuk", &Medicine::spriteOfPuchuk);
  t.field("bacteriaGO", &Medicine::bacteriaGO);
}

HT_REGISTER(Capsule) {
  RegisterToolFamily(t);
  t.field("count", &Capsule::count);
  t.field("teethFillingAnimGO", &Capsule::teethFillingAnimGO);
}

}  // namespace ht
