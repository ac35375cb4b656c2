/*
 * Runs three mouth-cleaning steps as timed coroutines, with the tools' contacts setting them off.
 * Brush and stain work as a pair: both react to the same touch, the brush handling its sprite and
 * sound while the stain counts strokes. A finished stain reports through OneTeethProcess, and the
 * brush counts those reports until it may go home. Spray and water suction instead begin in
 * StartWork and run one fixed sequence. Each tool's MoveBackE ends with CallNextTool, so an early
 * exit from that routine would leave the step unfinished.
 */
#include "gameplay/tools/cleaning_tools.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ht {

namespace {
// Serves twice: as the brush's target tag in kDef and as the filter in its trigger handlers, so
// both must match the tag on the stains.
constexpr const char* kStainTag = "TeethYellownessCollider";
constexpr const char* kBrushTag = "TeethBrush";
// The brushing sound goes on over lifts shorter than this.
constexpr float kBrushSoundGrace = 1.0f;
// Seconds from the press that opens the toothpaste panel until the brush can be dragged.
constexpr float kToothpasteTime = 4.0f;

// A collider without a game object counts as not matching, so callers may use other.gameObject()
// freely once this returns true.
bool HasTag(const Collider2D& c, std::string_view tag) {
  return c.gameObject() && c.gameObject()->tag == tag;
}

}  // namespace

// ---- toothbrush ------------------------------------------------------------------

constexpr ToolDef TeethBrushTool::kDef{
    .gateValue = int(ToolsName::TeethBrush) + 1,
    .targetTag = kStainTag,
    .movableSprite = "Gameplay/ToolsMove/3",
    .traySprite = "Gameplay/Tray/3-1",
    .workingSprite = "Gameplay/ToolsMove/3-1",
    .tap = TapSound::None,
    .placement = Placement::None,
};

// Only the press before the paste is taken matters here. While isFirst holds, ExtraGate keeps the
// brush from being dragged; SetToothpaste lifts that later.
void TeethBrushTool::ObjectPointerDown() {
  if (!isFirst || !_gameplayMainManager ||
      _gameplayMainManager->currentSelectedTool != kDef.gateValue)
    return;
  _gameplayMainManager->toolSelected = true;
  if (GameObject* panel = toothPastePanel.get())
    panel->SetActive(true);
  else
    Log::Error(WhereUnquoted() + ": toothPastePanel is not set");
  if (SoundController* s = _soundController.get()) {
    s->PlayButtonTapSound();
    s->PlayPopupWooshSound();
  }
  _gameplayMainManager->DisableGreenOxygen();
  SetPulse(false);
  // SetToothpaste is reached by its name as a string, so renaming the method means changing this
  // text too.
  Invoke("SetToothpaste", kToothpasteTime);
}

void TeethBrushTool::SetToothpaste() {
  isFirst = false;
  if (imgOfTool) imgOfTool->sprite = spriteOfStationaryTool;
}

// Called by the stain when it is clean. The coroutine is started on the brush, not on the stain,
// which destroys itself soon after.
void TeethBrushTool::OneTeethProcess() {
  StartCoroutine(OneTeethProcessE(), "OneTeethProcessE");
}

// canMove stays untouched, so the brush keeps following the finger over the stain. The sound
// starts only if it is not already playing; sliding from one stain to the next does not restart
// it.
void TeethBrushTool::OnTriggerEnter2D(Collider2D& other) {
  if (!HasTag(other, kStainTag)) return;
  gameObject()->SetParent(moveableParent.get(), true);
  isCollidedWithTeeth = true;
  if (imgOfTool) imgOfTool->sprite = spriteOfMovableTool2;
  if (SoundController* s = _soundController.get())
    if (!s->_teethBrush || !s->_teethBrush->isPlaying()) s->PlayTeethBrushSound();
}

void TeethBrushTool::OnTriggerExit2D(Collider2D& other) {
  if (!HasTag(other, kStainTag)) return;
  isCollidedWithTeeth = false;
  // Counted from the latest lift: an earlier lift's wait must not cut the sound
  // while the brush has been back on a stain since.
  StopCoroutine("ParticleDisableE");
  // For example, lifts at 0 s and 0.8 s with a touch between them leave one wait, which ends at
  // 1.8 s.
  StartCoroutine(ParticleDisableE(), "ParticleDisableE");
}

Routine TeethBrushTool::ParticleDisableE() {
  co_await WaitForSeconds(kBrushSoundGrace);
  // Coming back onto a stain does not cancel the wait, so the flag is checked again here before
  // the sound is cut.
  if (!isCollidedWithTeeth && _soundController) _soundController->StopTeethBrushSound();
}

// The collider is off for one second after each clean tooth, then dragging is allowed again. The
// count rises only after that pause.
Routine TeethBrushTool::OneTeethProcessE() {
  SetCollider(false);
  co_await WaitForSeconds(1);
  SetCollider(true);
  canMove = true;
  processedTeethCount += 1;
  Log::Info("processed " + std::to_string(processedTeethCount));
  // True from the fourth tooth on: counts 1 to 3 leave the brush in play.
  if (processedTeethCount > 3) StartCoroutine(MoveBackE(), "MoveBackE");
}

Routine TeethBrushTool::MoveBackE() {
  canMove = false;
  // The hands over the stains would otherwise stay up: the finger may still be
  // down, so no release hides them.
  HideHints();
  Tween::RotateTo(gameObject(), LocalTween("rotation", {0, 0, 0}, 0.5f));
  GoHome();
  if (imgOfTool) imgOfTool->sprite = spriteOfStationaryTool;
  Tween::MoveTo(gameObject(), ReturnArgs(MyConstants::moveBackSpeedMain, "linear"));
  if (imgOfTool) imgOfTool->SetNativeSize();
  SetCollider(false);
  // Waits exactly as long as the glide home takes, so the done sound and the next tool come after
  // the brush has arrived.
  co_await WaitForSeconds(MyConstants::moveBackSpeedMain);
  if (SoundController* s = _soundController.get()) s->PlayDoneEffectSound();
  SetPulse(false);
  if (SoundController* s = _soundController.get()) s->StopTeethBrushSound();
  CallNextTool();
}

// ---- stains ----------------------------------------------------------------------

void TeethYellowness::Start() {
  imgOfGO = gameObject()->GetComponent<Image>();
  _soundController = SoundController::Instance();
  if (GameObject* brush = teethBrushToolGO.get())
    _teethBrushTool = brush->GetComponent<TeethBrushTool>();
  // Without the brush the stain can still be scrubbed away, but TeethCleanE has nobody to report
  // to and the tooth is never counted.
  if (!_teethBrushTool)
    Log::Error(WhereUnquoted() + ": teethBrushToolGO is not an object with a TeethBrushTool");
}

void TeethYellowness::OnTriggerEnter2D(Collider2D& other) {
  if (!HasTag(other, kBrushTag)) return;
  brushOn_ = other.gameObject();
  Vec3 p = other.gameObject()->transform.position();
  // Zero means no direction yet. Entering already counts as a stroke, so the first 24 units of
  // travel on an axis only set its direction.
  way_[0] = way_[1] = 0;
  turnFrom_[0] = p.x;
  turnFrom_[1] = p.y;
  Stroke();
}

// Finds turns on x and y separately. Say x enters at 100: reaching 130 sets the way to +1, and 150
// moves the turn point there. Back at 130 the brush is only 20 away, so nothing happens; at 120 it
// is 30 away, which counts one stroke and makes 120 the new turn point. A diagonal turn can count
// once per axis.
void TeethYellowness::Update() {
  GameObject* brush = brushOn_.get();
  if (!brush || isFinished) return;
  Vec3 p = brush->transform.position();
  const float at[2] = {p.x, p.y};
  for (int a = 0; a < 2; ++a) {
    float d = at[a] - turnFrom_[a];
    int way = d > 0 ? 1 : -1;
    if (way_[a] == way || (way_[a] == 0 && std::abs(d) >= kStrokeTravel)) {
      way_[a] = way;  // still going the same way: the turn point moves along
      turnFrom_[a] = at[a];
    } else if (way_[a] != 0 && std::abs(d) >= kStrokeTravel) {
      way_[a] = way;  // turned back far enough: one stroke
      turnFrom_[a] = at[a];
      Stroke();
      // The first axis may have finished the stain, and then the second must not add another
      // stroke in the same frame.
      if (isFinished) return;
    }
  }
}

void TeethYellowness::Stroke() {
  // Entries onto a finished stain still reach this method until it is destroyed; the cap bounds
  // the count.
  if (collisionCount > kStrokeCap) return;
  collisionCount += 1;
  // Never below zero: strokes after the stain has gone must not bring it back.
  imgAlpha = std::max(0.0f, imgAlpha - kFadePerStroke);
  if (imgOfGO) imgOfGO->color = {1, 1, 1, imgAlpha};
  // An earlier stroke's switch-off must not take the foam away mid-scrub.
  StopCoroutine("DisableBubbleE");
  SetActiveIfSet(bubbleParticle, true);
  // Starting from full opacity, 21 strokes of 0.007 only bring the alpha down to 0.853, so it is
  // TeethCleanE that makes the stain disappear. Setting isFinished first ensures that routine
  // starts only once.
  if (collisionCount >= kStrokesToClean && !isFinished) {
    isFinished = true;
    Log::Info(std::to_string(collisionCount));
    collisionCount += 1;
    StartCoroutine(TeethCleanE(), "TeethCleanE");
  }
}

void TeethYellowness::OnTriggerExit2D(Collider2D& other) {
  if (!HasTag(other, kBrushTag)) return;
  // Forgetting the brush stops Update from counting turns made off the stain.
  brushOn_ = nullptr;
  // Restarts the two-second foam delay, so it runs from the latest lift.
  StopCoroutine("DisableBubbleE");
  StartCoroutine(DisableBubbleE(), "DisableBubbleE");
}

Routine TeethYellowness::TeethCleanE() {
  imgAlpha = 0;
  if (imgOfGO) imgOfGO->color = {1, 1, 1, 0};
  co_await WaitForSeconds(0.5f);
  // The brush is told before the finish effect plays, so its own one-second pause overlaps the two
  // seconds the effect is shown.
  if (TeethBrushTool* brush = _teethBrushTool.get()) brush->OneTeethProcess();
  SetActiveIfSet(finishParticle, true);
  co_await WaitForSeconds(2);
  SetActiveIfSet(finishParticle, false);
  // Must come last, since this routine belongs to the object it destroys.
  Destroy(gameObject());
}

Routine TeethYellowness::DisableBubbleE() {
  co_await WaitForSeconds(2);
  SetActiveIfSet(bubbleParticle, false);
}

// ---- spray -----------------------------------------------------------------------

constexpr ToolDef SprayTool::kDef{
    .gateValue = int(ToolsName::Spray) + 1,
    .targetTag = "SprayCollider",
    .movableSprite = "Gameplay/ToolsMove/5",
    .traySprite = "Gameplay/Tray/5",
    .workingSprite = "Gameplay/ToolsMove/5-1",
    .placeOffset = {73, -110, 0},
    .placeTime = 0.3f,
    .placeEase = "linear",
    .rotateOnPlace = true,
    .placeRotation = {0, 0, 330},
};

// The target is remembered because it is removed only after the last puff. Turning the collider
// off keeps the spray from making further contacts meanwhile.
void SprayTool::StartWork(GameObject& target) {
  otherGO = &target;
  SetCollider(false);
  StartCoroutine(MoveBackE(), "MoveBackE");
}

Routine SprayTool::MoveBackE() {
  canMove = false;
  co_await WaitForSeconds(0.5f);
  // Each puff takes 0.6 s, so four take 2.4 s, and with the half second before them the target
  // goes about 2.9 s after the start. Switching the particle off and on again gives every puff its
  // own burst.
  for (int puff = 0; puff < kPuffs; ++puff) {
    if (SoundController* s = _soundController.get()) s->PlaySpraySound();
    if (imgOfTool) imgOfTool->sprite = spriteOfMovableTool;
    SetActiveIfSet(sprayParticle, false);
    co_await WaitForSeconds(0.3f);
    if (imgOfTool) imgOfTool->sprite = spriteOfMovableTool2;
    SetActiveIfSet(sprayParticle, true);
    co_await WaitForSeconds(0.3f);
  }
  if (GameObject* target = otherGO.get()) Destroy(target);
  SetActiveIfSet(sprayParticle, false);
  SetActiveIfSet(finishParticle, true);
  co_await WaitForSeconds(2);
  SetActiveIfSet(finishParticle, false);
  ShowSprite(spriteOfStationaryTool);
  Tween::RotateTo(gameObject(), LocalTween("rotation", {0, 0, 0}, 0.5f));
  GoHome();
  Tween::MoveTo(gameObject(), ReturnArgs(MyConstants::moveBackSpeedMain, "linear"));
  co_await WaitForSeconds(MyConstants::moveBackSpeedMain);
  SetCollider(false);
  if (SoundController* s = _soundController.get()) s->PlayDoneEffectSound();
  SetPulse(false);
  CallNextTool();
}

// ---- water suction ---------------------------------------------------------------

constexpr ToolDef WaterMouthTool::kDef{
    .gate = ToolGate::NotBusy,
    .releaseGate = ToolGate::CanMoveOnly,
    .targetTag = "MouthWaterCollider",
    .movableSprite = "Gameplay/ToolsMove/13Animation/13",
    .traySprite = "Gameplay/ToolsMove/13Animation/13",
    .pivot = {0.29f, 0.65f},
    .restPivot = {0.29f, 0.65f},
    .tap = TapSound::None,
    .usesIsBegin = false,
    .releasePulse = ReleasePulse::Unchanged,
    .placement = Placement::FixedTween,
    .placeOffset = {240, -180, 0},
    .placeTime = 1.0f,
    .rotateOnPlace = true,
    .placeRotation = {0, 0, 24},
    .idleRoutine = true,
    .returnToBar3 = true,
};

void WaterMouthTool::Start() {
  spriteAnim1 = Resources::LoadSprite("Gameplay/ToolsMove/13Animation/13-1");
  spriteAnim2 = Resources::LoadSprite("Gameplay/ToolsMove/13Animation/13-2");
  // This override must call the family's set-up itself.
  SetUp();
}

void WaterMouthTool::StartWork(GameObject&) {
  StartCoroutine(MoveBackE(), "MoveBackE");
  used = true;
}

// The used flag is read once, at the top, so it stops only a later start. The loop has no end of
// its own and repeats every five seconds, two with the pulse on and three with it off.
Routine WaterMouthTool::Move() {
  if (used) co_return;
  co_await WaitForSeconds(3);
  for (;;) {
    SetPulse(true);
    co_await WaitForSeconds(2);
    SetPulse(false);
    co_await WaitForSeconds(3);
  }
}

Routine WaterMouthTool::MoveBackE() {
  if (SoundController* s = _soundController.get()) s->PlayWaterSuckingSound();
  canMove = false;
  co_await WaitForSeconds(1);
  if (GameObject* water = mouthWaterGO.get())
    Tween::ScaleTo(
        water, {{"scale", Vec3{0, 0, 0}}, {"time", 5}, {"islocal", true}, {"easeType", "linear"}});
  // Eight cycles of 0.4 s last 3.2 s, less than the five-second shrinking of the water. The
  // two-second wait after the loop brings that to 5.2 s, so the finish effect appears once the
  // water is gone.
  for (int cycle = 0; cycle < kSuctionCycles; ++cycle) {
    if (imgOfTool) imgOfTool->sprite = spriteAnim1;
    co_await WaitForSeconds(0.2f);
    if (imgOfTool) imgOfTool->sprite = spriteAnim2;
    co_await WaitForSeconds(0.2f);
  }
  if (SoundController* s = _soundController.get()) s->StopWaterSuckingSound();
  if (imgOfTool) imgOfTool->sprite = spriteOfStationaryTool;
  co_await WaitForSeconds(2);
  SetActiveIfSet(finishParticle, true);
  co_await WaitForSeconds(3);
  SetActiveIfSet(finishParticle, false);
  Tween::RotateTo(gameObject(), LocalTween("rotation", {0, 0, 0}, 0.5f));
  GoHome();
  ShowSprite(spriteOfStationaryTool);
  // Its home is the dock of the third bar layout itself, not the slot it was
  // dragged from.
  Tween::MoveTo(gameObject(),
                LocalTween("position", {1, 1, 1}, MyConstants::moveBackSpeedMain, "linear"));
  co_await WaitForSeconds(1);
  SetCollider(false);
  co_await WaitForSeconds(1);
  // Lowered before CallNextTool, so whatever runs there already finds no tool selected.
  if (_gameplayMainManager) _gameplayMainManager->toolSelected = false;
  CallNextTool();
}

// ---- registration ----------------------------------------------------------------

HT_REGISTER(TeethBrushTool) {
  RegisterToolFamily(t);
  HT_FIELDS(t, isFirst, toothPastePanel, isCollidedWithTeeth, processedTeethCount);
  HT_OPS(t, SetToothpaste, OneTeethProcess);
  HT_ROUTINES(t, OneTeethProcessE, ParticleDisableE);
}

// The brush reference, directions and turn points are left out: OnTriggerEnter2D sets them afresh
// at every touch.
HT_REGISTER(TeethYellowness) {
  HT_FIELDS(t, imgOfGO, teethBrushToolGO, _teethBrushTool, _soundController, bubbleParticle,
            finishParticle, collisionCount, imgAlpha, isFinished);
  HT_ROUTINES(t, TeethCleanE, DisableBubbleE);
}

HT_REGISTER(SprayTool) {
  RegisterToolFamily(t);
  HT_FIELDS(t, sprayParticle, otherGO);
}

HT_REGISTER(WaterMouthTool) {
  RegisterToolFamily(t);
  HT_FIELDS(t, bar3, mouthWaterGO, used, spriteAnim1, spriteAnim2);
  HT_ROUTINES(t, Move);
}

}  // namespace ht
