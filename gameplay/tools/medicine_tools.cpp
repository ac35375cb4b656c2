#include "gameplay/tools/medicine_tools.h"

namespace ht {

namespace {

constexpr Vec3 kZonePosition{4, 467, 0};
// The local height a dropped piece sinks to inside the cavity.
constexpr float kSunkY = 52;

// The pieces keep their own look and pivot and take no part in the bar's pulse.
constexpr ToolDef kPieceDef{
    .gate = ToolGate::CanMoveOnly,
    .targetTag = "MedicineCollider",
    .changePivot = false,
    .usesIsBegin = false,
    .releaseTime = 0.4f,
    .releaseEase = "",
    .releasePulse = ReleasePulse::Unchanged,
    .marksBusy = false,
    .barTool = false,
};

void ScaleLinear(GameObject* go, Vec3 to, float time) {
  Tween::ScaleTo(go, {{"scale", to}, {"time", time}, {"islocal", true}, {"easetype", "linear"}});
}

void RotateTo(GameObject* go, float z, float time) {
  Tween::RotateTo(go, {{"rotation", Vec3{0, 0, z}}, {"time", time}, {"islocal", true}});
}

// What medicine and capsule do alike when they reach the zone: stop being
// draggable and settle on it. A piece already dropped ignores further contacts,
// since the zone stays open for the next piece.
template <class Piece>
bool Drop(Piece& piece, Collider2D& zone, void (SoundController::*sound)()) {
  if (!piece.canMove || !piece.IsTarget(zone)) return false;
  if (SoundController* s = piece._soundController.get()) (s->*sound)();
  piece.canMove = false;
  piece.HideHints();
  piece.gameObject()->SetParent(piece.moveableParent.get(), true);
  Log::Info("medicine collider");
  Tween::MoveTo(piece.gameObject(), {{"position", zone.gameObject()->transform.localPosition()},
                                     {"time", 0.3f},
                                     {"islocal", true}});
  return true;
}

// The slow sink into the cavity with a wiggle either way.
Routine SinkAndWiggle(GameObject* piece) {
  co_await WaitForSeconds(1);
  Vec3 at = piece->transform.localPosition();
  Tween::MoveTo(piece, {{"position", Vec3{at.x, kSunkY, at.z}}, {"time", 5}, {"islocal", true}});
  RotateTo(piece, 20, 1);
  co_await WaitForSeconds(0.8f);
  RotateTo(piece, -20, 1);
  co_await WaitForSeconds(0.8f);
}

template <class C>
void Disable(GameObject& go) {
  if (C* c = go.GetComponent<C>()) c->SetEnabled(false);
}

}  // namespace

constexpr ToolDef Medicine::kDef = kPieceDef;
constexpr ToolDef Capsule::kDef = kPieceDef;

void Medicine::Start() {
  SetUp();
  imgOfMedicine = gameObject()->GetComponent<Image>();
  spriteOfPuchuk = Resources::LoadSprite(puchukSpriteLocation);
  _capsule = capsuleGO ? capsuleGO->GetComponent<Capsule>() : nullptr;
  if (!_capsule)
    Log::Error(Where() +
               ": capsuleGO is not an object with a Capsule; the capsule will not unlock");
  if (!bacteriaGO) Log::Error(Where() + ": bacteriaGO is empty");
}

void Medicine::OnTriggerEnter2D(Collider2D& other) {
  if (Drop(*this, other, &SoundController::PlayMedicineSound))
    StartCoroutine(MedicineDropAnimE(), "MedicineDropAnimE");
}

Routine Medicine::MedicineDropAnimE() {
  co_await SinkAndWiggle(gameObject());
  RotateTo(gameObject(), 0, 1);
  if (_soundController) _soundController->PlayGermsKillingPuchukSound();
  if (imgOfMedicine) imgOfMedicine->sprite = spriteOfPuchuk;
  // The bacterium stops wriggling so that it can be blown up and shrunk away.
  if (GameObject* germ = bacteriaGO.get()) {
    Disable<Animator>(*germ);
    germ->transform.SetLocalEulerAngles({0, 0, 0});
    Disable<TweenScale>(*germ);
    Disable<TweenRotation>(*germ);
  }
  ScaleLinear(gameObject(), {6, 6, 6}, 0.3f);
  co_await WaitForSeconds(0.2f);
  ScaleLinear(bacteriaGO.get(), {1.5f, 1.5f, 1.5f}, 0.3f);
  co_await WaitForSeconds(0.25f);
  ScaleLinear(bacteriaGO.get(), {0.2f, 0.2f, 0.2f}, 0.9f);
  co_await WaitForSeconds(0.6f);
  if (bacteriaGO) Destroy(bacteriaGO.get());
  if (_capsule) _capsule->count += 1;
  co_await WaitForSeconds(0.3f);
  Destroy(gameObject());
}

void Capsule::Start() {
  SetUp();
  if (_soundController) _soundController->PlayPopupWooshSound();
}

// Letting go needs only canMove: the medicine count locks the drag, not the release.
void Capsule::ObjectPointerUp() {
  if (canMove) ReleaseMoves();
}

void Capsule::OnTriggerEnter2D(Collider2D& other) {
  if (Drop(*this, other, &SoundController::PlayPuttingTeethBackSound))
    StartCoroutine(MedicineDropAnimE(), "MedicineDropAnimE");
}

Routine Capsule::MedicineDropAnimE() {
  co_await SinkAndWiggle(gameObject());
  if (_soundController) _soundController->PlayGermsKillingPuchukSound();
  RotateTo(gameObject(), 0, 1);
  if (teethFillingAnimGO)
    teethFillingAnimGO->SetActive(true);
  else
    Log::Error(Where() + ": teethFillingAnimGO is empty");
  co_await WaitForSeconds(1);
  ScaleLinear(gameObject(), {1.3f, 1.3f, 1.3f}, 0.3f);
  co_await WaitForSeconds(0.25f);
  ScaleLinear(gameObject(), {0, 0, 0}, 0.6f);
  co_await WaitForSeconds(1);
  Destroy(gameObject());
}

void MedicineCollider::Start() {
  transform().SetLocalPosition(kZonePosition);
  StartCoroutine(RepositionE(), "RepositionE");
}

Routine MedicineCollider::RepositionE() {
  co_await WaitForSeconds(1);
  for (int i = 0; i < 5; ++i) {
    transform().SetLocalPosition(kZonePosition);
    co_await WaitForSeconds(1);
  }
}

HT_REGISTER(Medicine) {
  RegisterToolFamily(t);
  HT_FIELDS(t, imgOfMedicine, puchukSpriteLocation, spriteOfPuchuk, bacteriaGO, capsuleGO,
            _capsule);
  HT_ROUTINES(t, MedicineDropAnimE);
}

HT_REGISTER(Capsule) {
  RegisterToolFamily(t);
  HT_FIELDS(t, count, teethFillingAnimGO);
  HT_ROUTINES(t, MedicineDropAnimE);
}

HT_REGISTER(MedicineCollider) {
  HT_ROUTINES(t, RepositionE);
}

}  // namespace ht
