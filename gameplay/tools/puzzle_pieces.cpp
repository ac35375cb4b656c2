/*
 * Handles two drag-and-drop games: puzzle pieces matched to outlines, and a tooth put back into
 * its socket. A puzzle piece follows the pointer, locks onto the outline that shares its name,
 * pops, and then reports to the manager, which fills a bar and closes the puzzle after the last
 * piece. For the tooth, the dragged object hides itself on contact while the socket shows its own
 * image, slides the tray away and calls the next tool. In the dragged objects canMove decides
 * whether drags and releases still have an effect.
 */
#include "gameplay/tools/puzzle_pieces.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/reflect.h"
#include "engine/tween.h"
#include "foundation/my_constants.h"
#include "foundation/sound_controller.h"
#include "gameplay/gameplay_main_manager.h"

namespace ht {

namespace {

// A dragged piece sits under the finger, assigned directly every event.
void FollowPointer(Transform& t) {
  // Without a main camera the piece simply keeps its position.
  Camera* cam = Camera::main();
  if (!cam) return;
  Vec3 p = Input::mousePosition();
  t.SetPosition(cam->ScreenToWorldPoint({p.x, p.y, 10}));
}

void ScaleTo(GameObject* go, float s, float time) {
  Tween::ScaleTo(
      go, {{"scale", Vec3{s, s, s}}, {"time", time}, {"islocal", true}, {"easetype", "linear"}});
}

// The pop of a piece settling into place: up to 1.3 and back.
Routine Pop(GameObject* go) {
  ScaleTo(go, 1.3f, 0.15f);
  co_await WaitForSeconds(0.13f);
  ScaleTo(go, 1, 0.15f);
  co_await WaitForSeconds(0.13f);
}

template <class C>
void Switch(const Ref<C>& c, bool on) {
  if (C* p = c.get()) p->SetEnabled(on);
}

}  // namespace

void PuzzleManager::Start() {
  _soundController = SoundController::Instance();
  _gameplayMainManager = FindObjectOfType<GameplayMainManager>();
  if (GameObject* g = filledImageGO.get()) imgOfFilled = g->GetComponent<Image>();
  if (!imgOfFilled) Log::Error(WhereUnquoted() + ": filledImageGO has no Image");
  if (!popUp) Log::Error(WhereUnquoted() + ": popUp is not set");
}

// Called by a piece once its pop is over, so count holds settled pieces. The finish starts on
// equality with kPieces, so a further call would not start it a second time.
void PuzzleManager::PuzzleComplete() {
  count += 1;
  // The bar grows with every piece, so the child sees the puzzle coming along
  // and not an empty bar until the last one.
  // The last piece's share fills in the finish, over its hundred steps.
  if (count < kPieces) {
    // The max keeps the bar from shrinking if imageFillAmount already stands higher than this
    // share.
    imageFillAmount = std::max(imageFillAmount, float(count) / kPieces);
    if (Image* img = imgOfFilled.get()) img->fillAmount = imageFillAmount;
  }
  if (count == kPieces) StartCoroutine(PuzzleFinishedE(), "PuzzleFinishedE");
}

Routine PuzzleManager::PuzzleFinishedE() {
  co_await WaitForSeconds(1);
  // The remaining gap is spread evenly over the steps: from 0.75, step 50 gives 0.875 and step 100
  // gives 1. The starting value is kept apart because imageFillAmount changes inside the loop.
  const float from = imageFillAmount;
  for (int i = 0; i < 100; ++i) {
    imageFillAmount = std::min(1.0f, from + (1 - from) * float(i + 1) / 100);
    if (Image* img = imgOfFilled.get()) img->fillAmount = imageFillAmount;
    co_await WaitForSeconds(0.01f);
  }
  co_await WaitForSeconds(1.5f);
  if (popUp) ScaleTo(popUp.get(), 1.2f, 0.2f);
  // Shorter than the 0.2 s swell, so the shrink takes over just before the swell is complete; the
  // 0.5 s wait after it covers the whole 0.4 s shrink.
  co_await WaitForSeconds(0.15f);
  if (popUp) ScaleTo(popUp.get(), 0, 0.4f);
  co_await WaitForSeconds(0.5f);
  if (_soundController) _soundController->PlayGoodJobSound();
  co_await WaitForSeconds(0.2f);
  // Comes last because it switches off the very object this routine belongs to.
  gameObject()->SetActive(false);
}

void PuzzleSmall::Start() {
  _soundController = SoundController::Instance();
  imgOfTool = gameObject()->GetComponent<Image>();
  if (spriteNumber.empty()) Log::Error(WhereUnquoted() + ": spriteNumber is empty");
  // The same spriteNumber picks both looks: "3" loads PuzzleBig/3 for dragging and PuzzleSmall/3
  // for the resting piece.
  spriteOfMovableTool = Resources::LoadSprite("Gameplay/TeethPuzzle/PuzzleBig/" + spriteNumber);
  spriteOfStationaryTool =
      Resources::LoadSprite("Gameplay/TeethPuzzle/PuzzleSmall/" + spriteNumber);
  _boxCollider2D = gameObject()->GetComponent<BoxCollider2D>();
  // A release returns the piece to this spot, so it must already lie in its resting place when
  // Start runs.
  stationartyPos = transform().localPosition();
  if (GameObject* g = puzzleManagerGO.get()) _puzzleManager = g->GetComponent<PuzzleManager>();
  if (!_puzzleManager)
    Log::Error(WhereUnquoted() + ": puzzleManagerGO is not an object with a PuzzleManager");
}

void PuzzleSmall::ShowSprite(const Sprite& s) {
  if (Image* img = imgOfTool.get()) {
    img->sprite = s;
    img->SetNativeSize();
  }
}

void PuzzleSmall::ObjectBeginDrag() {
  if (!canMove) return;
  if (_soundController) _soundController->PlayButtonTapSound();
  FollowPointer(transform());
  ShowSprite(spriteOfMovableTool);
  // The collider is switched on for the drag and off again on release.
  Switch(_boxCollider2D, true);
}

void PuzzleSmall::ObjectDrag() {
  if (canMove) FollowPointer(transform());
}

void PuzzleSmall::ObjectPointerUp() {
  // Once a piece has found its outline canMove is false, so lifting the finger afterwards does not
  // pull it back home.
  if (!canMove) return;
  Tween::MoveTo(gameObject(), {{"position", stationartyPos}, {"time", 0.4f}, {"islocal", true}});
  ShowSprite(spriteOfStationaryTool);
  Switch(_boxCollider2D, false);
}

// The tag tells an outline from other colliders, and the equal object names tell which outline
// belongs to this piece; renaming just one of the two breaks the match.
void PuzzleSmall::OnTriggerEnter2D(Collider2D& other) {
  GameObject* outline = other.gameObject();
  if (!canMove || !outline || outline->tag != "PuzzleBig" || outline->name != gameObject()->name)
    return;
  canMove = false;
  // The filled outline's own collider goes off too, so it stops taking contacts.
  other.SetEnabled(false);
  Switch(_boxCollider2D, false);
  Tween::MoveTo(
      gameObject(),
      {{"position", outline->transform.localPosition()}, {"time", 0.2f}, {"islocal", true}});
  StartCoroutine(PuzzleAttachE(), "PuzzleAttachE");
  if (_soundController) _soundController->PlayPuttingTeethBackSound();
}

Routine PuzzleSmall::PuzzleAttachE() {
  // The move onto the outline takes 0.2 s, so the pop starts with the piece at rest. The manager
  // hears of it about 0.66 s after contact.
  co_await WaitForSeconds(0.4f);
  co_await Pop(gameObject());
  if (PuzzleManager* m = _puzzleManager.get()) m->PuzzleComplete();
}

void TeethAttach::Start() {
  imgOfThis = gameObject()->GetComponent<Image>();
  _boxCollider2D = gameObject()->GetComponent<BoxCollider2D>();
  _gameplayMainManager = FindObjectOfType<GameplayMainManager>();
  if (!tray) Log::Error(WhereUnquoted() + ": tray is not set");
}

void TeethAttach::OnTriggerEnter2D(Collider2D& other) {
  if (!other.gameObject() || other.gameObject()->name != kToothName) return;
  // Switched off at the first contact, so that the tooth is not taken twice and NextTool is not
  // called twice.
  Switch(_boxCollider2D, false);
  Switch(imgOfThis, true);
  StartCoroutine(PopE(), "PopE");
}

Routine TeethAttach::PopE() {
  co_await Pop(gameObject());
  co_await WaitForSeconds(1);
  if (GameObject* t = tray.get())
    Tween::MoveTo(t, {{"position", Vec3{-615, 0, 0}},
                      {"time", 0.5f},
                      {"islocal", true},
                      {"easetype", "linear"}});
  // Follows the start of the tray's slide at once, without waiting for its 0.5 s to pass.
  if (GameplayMainManager* m = _gameplayMainManager.get()) m->NextTool();
}

void TeethAttachBack::Start() {
  stationartyPos = transform().localPosition();
  img = gameObject()->GetComponent<Image>();
  _boxCollider2D = gameObject()->GetComponent<BoxCollider2D>();
  _gameplayMainManager = FindObjectOfType<GameplayMainManager>();
}

void TeethAttachBack::ObjectBeginDrag() {
  if (canMove) FollowPointer(transform());
}

void TeethAttachBack::ObjectDrag() {
  if (canMove) FollowPointer(transform());
}

void TeethAttachBack::ObjectPointerUp() {
  if (!canMove) return;
  Tween::MoveTo(gameObject(), {{"position", stationartyPos},
                               {"time", MyConstants::moveBackSpeedMain},
                               {"islocal", true},
                               {"easetype", "linear"}});
}

// Clearing canMove turns the drag and release handlers into no-ops, so the hidden tooth stays
// where it was dropped. The object itself is kept, with only its image and collider disabled.
void TeethAttachBack::OnTriggerEnter2D(Collider2D& other) {
  if (!other.gameObject() || other.gameObject()->tag != kSocketTag) return;
  canMove = false;
  Switch(_boxCollider2D, false);
  Switch(img, false);
}

HT_REGISTER(PuzzleManager) {
  HT_FIELDS(t, _soundController, _gameplayMainManager, popUp, count, imgOfFilled, filledImageGO,
            imageFillAmount);
  HT_OPS(t, PuzzleComplete);
  HT_ROUTINES(t, PuzzleFinishedE);
}

HT_REGISTER(PuzzleSmall) {
  HT_FIELDS(t, _soundController, imgOfTool, spriteOfMovableTool, spriteOfStationaryTool,
            _boxCollider2D, canMove, stationartyPos, spriteNumber, _puzzleManager, puzzleManagerGO);
  HT_OPS(t, ObjectPointerUp, ObjectBeginDrag, ObjectDrag);
  HT_ROUTINES(t, PuzzleAttachE);
}

HT_REGISTER(TeethAttach) {
  HT_FIELDS(t, imgOfThis, _boxCollider2D, tray, _gameplayMainManager);
  HT_ROUTINES(t, PopE);
}

HT_REGISTER(TeethAttachBack) {
  HT_FIELDS(t, stationartyPos, canMove, img, _boxCollider2D, _gameplayMainManager);
  HT_OPS(t, ObjectPointerUp, ObjectBeginDrag, ObjectDrag);
}

}  // namespace ht
