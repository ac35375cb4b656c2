/*
 * Answers a tool touching a spot on the teeth with a timed animation. Both kinds of spot take the
 * same path: check the tool, hide the hint, switch off their own collider, then run a routine that
 * pops an image up. The braces spot also activates the timer object, whose bar runs on its own
 * clock and reports nothing back. Missing references are logged in Start, and the routines then
 * skip the steps that need them.
 */
#include "gameplay/tools/braces_spots.h"

#include <string>

#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/scene_helpers.h"
#include "engine/tween.h"
#include "gameplay/tools/braces_tools.h"

namespace ht {

namespace {

// A spot is served by the tool object of this name. When that object is the
// tool itself, the spot also asks it whether this is the spot it works on, so
// that one trip never serves two spots.
template <class Tool>
bool ServedBy(const Collider2D& other, std::string_view toolName, const GameObject& spot) {
  GameObject* g = other.gameObject();
  if (!g || g->name != toolName) return false;
  const Tool* tool = g->GetComponent<Tool>();
  // A matching name without the component is enough; TakesSpot can only narrow the choice.
  return !tool || tool->TakesSpot(spot);
}

// The pop of an image appearing on a spot: up past its size, then settling.
Routine Pop(Ref<GameObject> image) {
  if (GameObject* g = image.get()) Tween::ScaleTo(g, LocalTween("scale", {1.3f, 1.3f, 1.3f}, 0.5f));
  co_await WaitForSeconds(0.5f);
  if (GameObject* g = image.get()) Tween::ScaleTo(g, LocalTween("scale", {1, 1, 1}, 0.2f));
  co_await WaitForSeconds(0.2f);
}

}  // namespace

// ---- cream spot --------------------------------------------------------------------

void BracesCreamCollider::Start() {
  _boxCollider2D = gameObject()->GetComponent<BoxCollider2D>();
  if (!creamImageGO) Log::Error(WhereUnquoted() + ": creamImageGO is not set");
}

void BracesCreamCollider::OnTriggerEnter2D(Collider2D& other) {
  if (!ServedBy<BracesCreamTool>(other, "BracesCreamTool", *gameObject())) return;
  SetActiveIfSet(hint, false);
  // Switched off only after the tool is accepted: a refused tool leaves the spot open, while an
  // accepted one cannot start the animation again by a later touch.
  if (_boxCollider2D) _boxCollider2D->SetEnabled(false);
  Log::Info("Collided with braces cream tool");
  StartCoroutine(CreamAnimE(), "CreamAnimE");
}

Routine BracesCreamCollider::CreamAnimE() {
  // The tube squeezes meanwhile.
  co_await WaitForSeconds(1.2f);
  co_await Pop(creamImageGO);
}

// ---- braces spot -------------------------------------------------------------------

void BracesCollider::Start() {
  _boxCollider2D = gameObject()->GetComponent<BoxCollider2D>();
  if (GameObject* cream = bracesCreamGO.get()) {
    imgOfBracesCream = cream->GetComponent<Image>();
    if (!imgOfBracesCream) Log::Error(WhereUnquoted() + ": bracesCreamGO has no Image to fade");
  } else {
    Log::Error(WhereUnquoted() + ": bracesCreamGO is not set");
  }
  if (!bracesImageGO) Log::Error(WhereUnquoted() + ": bracesImageGO is not set");
  if (!teethToCorrect) Log::Error(WhereUnquoted() + ": teethToCorrect is not set");
  if (!timer)
    Log::Error(WhereUnquoted() + ": timer is not set");
  else if (!timer->GetComponent<BracesTimer>())
    Log::Error(WhereUnquoted() + ": timer carries no BracesTimer");
}

void BracesCollider::OnTriggerEnter2D(Collider2D& other) {
  if (!ServedBy<BracesTool>(other, "BracesTool", *gameObject())) return;
  SetActiveIfSet(hint, false);
  if (_boxCollider2D) _boxCollider2D->SetEnabled(false);
  Log::Info("Collided with braces  tool");
  StartCoroutine(BracesAnimE(), "BracesAnimE");
}

Routine BracesCollider::BracesAnimE() {
  // Only the object is activated here; the filling is started by BracesTimer's own Start.
  if (GameObject* t = timer.get()) t->SetActive(true);
  co_await Pop(bracesImageGO);
  if (Image* cream = imgOfBracesCream.get()) cream->CrossFadeAlpha(0, kStraighteningTime, true);
  if (GameObject* tooth = teethToCorrect.get()) {
    // The turn, the shift and the cream's fade start together once Pop has ended and share one
    // duration, so the cream disappears just as the tooth arrives. The routine does not wait for
    // them.
    Tween::RotateTo(tooth, LocalTween("rotation", {0, 0, 0}, kStraighteningTime, "linear"));
    Tween::MoveTo(tooth, LocalTween("position", correctPos, kStraighteningTime, "linear"));
  }
}

// ---- timer bar ---------------------------------------------------------------------

void BracesTimer::Start() {
  // An image already assigned wins; the object's own is only the fallback.
  if (!imgOfTimer) imgOfTimer = gameObject()->GetComponent<Image>();
  if (!imgOfTimer)
    Log::Error(WhereUnquoted() + ": imgOfTimer is not set and the object has no Image");
  if (!parent) Log::Error(WhereUnquoted() + ": parent is not set");
  StartCoroutine(TimerE(), "TimerE");
}

Routine BracesTimer::TimerE() {
  co_await WaitForSeconds(1);
  for (int i = 0; i < kSteps; ++i) {
    // The image keeps the amount within 0..1: the bar is full after 67 steps.
    if (Image* img = imgOfTimer.get()) img->fillAmount = fill;
    // The same constant is the step and the wait, so the amount grows by about 1 per second
    // whatever its value. Changing it alters the smoothness and, through kSteps, the length of the
    // whole loop, but hardly the speed.
    fill += kFillPerStep;
    co_await WaitForSeconds(kFillPerStep);
  }
  co_await WaitForSeconds(0.5f);
  GameObject* slide = parent.get();
  if (!slide) co_return;
  // Measured on the bar, not on the parent that moves.
  const float x = imgOfTimer ? imgOfTimer->transform().localPosition().x : 0.0f;
  // Both targets are built from the one x read above: with the bar at 100, the parent goes to 130
  // and then to -400, with y and z set to 0.
  Tween::MoveTo(slide, LocalTween("position", {x + 30, 0, 0}, 0.3f, "linear"));
  // Slightly less than the 0.3 second nudge, so the slide out begins without a pause.
  co_await WaitForSeconds(0.25f);
  Tween::MoveTo(slide, LocalTween("position", {x - 500, 0, 0}, 0.5f, "linear"));
}

// ---- registration ------------------------------------------------------------------

HT_REGISTER(BracesCreamCollider) {
  HT_FIELDS(t, creamImageGO, hint, _boxCollider2D);
  HT_ROUTINES(t, CreamAnimE);
}

HT_REGISTER(BracesCollider) {
  HT_FIELDS(t, imgOfBracesCream, bracesCreamGO, bracesImageGO, hint, _boxCollider2D, teethToCorrect,
            correctPos, timer);
  HT_ROUTINES(t, BracesAnimE);
}

HT_REGISTER(BracesTimer) {
  HT_FIELDS(t, imgOfTimer, fill, parent);
  HT_ROUTINES(t, TimerE);
}

}  // namespace ht
