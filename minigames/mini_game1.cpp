/*
 * Runs a lane game from its selection screen to the way back. MiniGame1Manager holds the score,
 * the clock and gameOverFlag; its countdown and ItemSpawner's loop begin after the same opening
 * delay. Falling copies meet Bucket, which reports a catch or a sweet to the manager, or
 * BottomCollider, which reports a missed target. The round ends through Complete or GameOver, and
 * both set gameOverFlag, which stops the countdown. Bucket and spawner share kLane, so their lanes
 * are the same distance apart.
 */
#include "minigames/mini_game1.h"

#include <string>
#include <variant>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/reflect.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "foundation/fade.h"
#include "foundation/flurry_analytics_check.h"
#include "foundation/my_constants.h"
#include "foundation/sound_controller.h"
#include "frontend/exit.h"
#include "minigames/mini_game_palette.h"
#include "minigames/mini_game_results.h"
#include "monetization/tessivo.h"

namespace ht {

using S = MiniGameSelectionManager;
using M = MiniGame1Manager;
using B = Bucket;
using I = ItemSpawner;
using F = BottomCollider;

HT_REGISTER(MiniGameSelectionManager) {
  t.op("MiniGameSelected", static_cast<void (S::*)(const std::string&)>(&S::MiniGameSelected))
      .namesScene();
  HT_OPS(t, HomeButton);
  HT_ROUTINES(t, HomeE);
}

HT_REGISTER(MiniGame1Manager) {
  HT_FIELDS(t, timeLeft, minute, second, timeLeftTxt, selectedCharacter, gameOverPopUp,
            gameOverFlag, scoreValueTxt, score, targetScore, youWon, bucket);
  HT_OPS(t, StartGame, RestartLevel, GameOverOk, GameCompleteOk, GameOver, Complete,
         IncreaseScoreUpdate, DecreaseScoreUpdate);
  HT_ROUTINES(t, CountDownE);
}

HT_REGISTER(Bucket) {
  HT_FIELDS(t, Speed, waitTime, movex, movey, canMove, _rigidbody2D, currentMouserPosX,
            previousMousePosX, _miniGame1Manager, swipeHint);
  HT_OPS(t, MoveRight, MoveLeft, SwipeDetect, Restart);
  HT_ROUTINES(t, RightAnimE, LeftAnimE, RestartE);
}

HT_REGISTER(ItemSpawner) {
  HT_FIELDS(t, items);
  HT_OPS(t, SpawnPosition1, SpawnPosition2, SpawnPosition3);
  HT_ROUTINES(t, CollectableSpawnerE);
}

HT_REGISTER(BottomCollider) {
  HT_FIELDS(t, _MiniGame1Manager);
}

namespace {
constexpr const char* kScene = "MiniGame-1";
constexpr const char* kGood = "Mini1Target";
constexpr const char* kBad = "Mini1NotTarget";
constexpr Color kWhite = mini_palette::kWhite;
constexpr Color kRed = mini_palette::kCoral;
// One lane apart: 2.5 m at the physics scale of 100 world units a metre. A move
// is allowed while the bucket is short of the outer lanes by more than 0.5 m.
constexpr float kLane = 2.5f * Physics2D::kPixelsPerMeter;
// With 100 units a metre a lane is 250 and the limit 200: from 0 the bucket may go right to 250,
// where 250 < 200 fails and a further move right is refused.
constexpr float kMoveLimit = 2.0f * Physics2D::kPixelsPerMeter;
constexpr float kSpawnInterval = 0.8f;

std::string SceneName(const GameObject* go) {
  const Scene* s = go->scene();
  return s ? s->name() : std::string();
}
}  // namespace

// ---- selection screen -------------------------------------------------------

void MiniGameSelectionManager::Start() {
  FlurryAnalyticsCheck::StartFlurry("Halloween-" + SceneName(gameObject()));
  if (Tessivo* ads = Tessivo::Instance()) ads->hideBanner();
  // A game this build leaves out would only log its failed load: its button
  // stays shut and shows its lock.
  const SceneManager& scenes = Engine::Get().scenes();
  for (Button* button : Engine::Get().FindObjectsOfType<Button>())
    for (const Binding& b : button->onClick.bindings) {
      // A binding counts when it calls MiniGameSelected on this object with a string argument;
      // get_if gives null for another argument type, and such a binding is passed over.
      const std::string* scene = std::get_if<std::string>(&b.arg);
      if (b.target.get() != gameObject() || b.op != "MiniGameSelected" || !scene) continue;
      if (scenes.BuildIndexOf(*scene) >= 0) continue;
      button->SetInteractable(false);
      if (GameObject* lock = button->gameObject()->FindChild("Locked")) lock->SetActive(true);
      Log::Info("mini-game button '" + button->gameObject()->Path() + "' needs scene '" + *scene +
                "', which is not in the build");
    }
}

void MiniGameSelectionManager::MiniGameSelected(const std::string& scene) {
  // HomeE takes a second to fade before it loads the main menu; a game tapped in that time is
  // ignored.
  if (leaving_) return;
  // The tap answers, though the game takes the screen at once: the sound
  // controller outlives the scene.
  if (auto* s = Engine::Get().FindObjectOfType<SoundController>()) s->PlayButtonTapSound();
  FlurryAnalyticsCheck::EndSessionFlurry();
  Engine::Get().scenes().LoadScene(scene);
  Log::Info("somethig");
}

void MiniGameSelectionManager::HomeButton() {
  if (leaving_) return;
  leaving_ = true;
  Exit::stopAtLoading = true;
  if (auto* s = Engine::Get().FindObjectOfType<SoundController>()) s->PlayButtonTapSound();
  StartCoroutine(HomeE(), "HomeE");
}

Routine MiniGameSelectionManager::HomeE() {
  if (auto* f = Engine::Get().FindObjectOfType<Fade>()) f->FadeIn();
  co_await WaitForSeconds(1);
  FlurryAnalyticsCheck::EndSessionFlurry();
  Engine::Get().scenes().LoadScene("Mainmenu");
}

// ---- manager ----------------------------------------------------------------

void MiniGame1Manager::Start() {
  selectedCharacter = OpenMiniGame(gameObject());
  const std::string who = Where() + ": ";
  if (!scoreValueTxt) Log::Error(who + "scoreValueTxt is not set");
  if (!timeLeftTxt) Log::Error(who + "timeLeftTxt is not set");
  if (!gameOverPopUp) Log::Error(who + "gameOverPopUp is not set");
  if (!youWon) Log::Error(who + "youWon is not set");
  if (!bucket) Log::Error(who + "bucket is not set");
  // ItemSpawner waits the same NURSE_ANIM_TIME, so the clock and the first item start together.
  Invoke("StartGame", MyConstants::NURSE_ANIM_TIME);
}

void MiniGame1Manager::StartGame() {
  StartCoroutine(CountDownE(), "CountDownE");
}

// Shows the time, takes a second off and waits: from 2 it shows 2, then 1, and calls Complete when
// the second wait ends, so 0 is not shown. Reaching the end wins whatever the score. The flag is
// tested again after the wait, because the round may have been lost during it.
Routine MiniGame1Manager::CountDownE() {
  while (timeLeft > 0 && !gameOverFlag) {
    ShowTimeLeft(timeLeft, minute, second, timeLeftTxt.get());
    timeLeft -= 1;
    co_await WaitForSeconds(1);
    if (timeLeft == 0 && !gameOverFlag) Complete();
  }
}

void MiniGame1Manager::ShowScore(Color color) {
  if (!scoreValueTxt) return;
  scoreValueTxt->SetText(std::to_string(score));
  scoreValueTxt->color = color;
}

void MiniGame1Manager::IncreaseScoreUpdate() {
  PlayCue(MiniGameCue::Catch);
  score += 10;
  ShowScore(kWhite);
}

void MiniGame1Manager::DecreaseScoreUpdate() {
  if (gameOverFlag) return;
  PlayCue(MiniGameCue::Miss);
  // The cue and the red text come even at 0, where nothing is taken off: 10 goes to 0 and stays
  // there on the next miss.
  if (score > 0) score -= 10;
  ShowScore(kRed);
}

void MiniGame1Manager::GameOver() {
  // Hitting a sweet still ends the round as a win if the target has been reached: with a target of
  // 50, a score of 50 wins and 40 loses.
  if (score >= targetScore) {
    Complete();
    return;
  }
  if (bucket) bucket->SetActive(false);
  gameOverFlag = true;
  PlayCue(MiniGameCue::Lost);
  if (gameOverPopUp) gameOverPopUp->SetActive(true);
  if (timeLeftTxt) timeLeftTxt->SetEnabled(false);
  FlurryAnalyticsCheck::EndSessionFlurry();
}

void MiniGame1Manager::Complete() {
  if (bucket) bucket->SetActive(false);
  // Besides marking the end, this makes CountDownE stop, so Complete is not called a second time
  // from the clock.
  gameOverFlag = true;
  UnlockSelectedCharacter(selectedCharacter);
  FlurryAnalyticsCheck::EndSessionFlurry();
  PlayCue(MiniGameCue::Won);
  if (youWon) youWon->SetActive(true);
}

void MiniGame1Manager::RestartLevel() {
  if (Tessivo* ads = Tessivo::Instance()) ads->ShowInterestitial("interestitial", nullptr);
  // Loading the scene anew is what resets score, clock and items; no field is reset by hand.
  Engine::Get().scenes().LoadScene(kScene);
}

void MiniGame1Manager::GameOverOk() {
  BackToLevelHub(false);
}

void MiniGame1Manager::GameCompleteOk() {
  BackToLevelHub(true);
}

// ---- bucket -----------------------------------------------------------------

void Bucket::Start() {
  // A hair longer than the slide, so that canMove comes back after the bucket has reached its
  // lane. This replaces any value set for waitTime in the scene.
  waitTime = Speed + 0.01f;
  _rigidbody2D = gameObject()->GetComponent<Rigidbody2D>();
  _miniGame1Manager = FindObjectOfType<MiniGame1Manager>();
  if (!_miniGame1Manager) Log::Error(Where() + ": no MiniGame1Manager in the scene");
}

void Bucket::Update() {
  // Frozen under the pause or exit popup, the bucket waits.
  const bool frozen = Time::timeScale() == 0;
  if (!frozen && Input::GetKeyDown(Key::RightArrow)) MoveRight();
  if (!frozen && Input::GetKeyDown(Key::LeftArrow)) MoveLeft();
  if (Input::GetMouseButtonDown(0)) {
    previousMousePosX = Input::mousePosition().x;
    // A tap on the pause button or a card's button is no swipe, however it wobbles.
    swipeForGame_ = PressIsForTheGame();
  }
  // The swipe is judged on release, against the press position kept above. One that ends while the
  // game is frozen is dropped, and swipeForGame_ is cleared either way so that it cannot count
  // later.
  if (Input::GetMouseButtonUp(0)) {
    currentMouserPosX = Input::mousePosition().x;
    if (swipeForGame_ && !frozen) SwipeDetect();
    swipeForGame_ = false;
  }
}

void Bucket::SwipeDetect() {
  // There is no minimum distance: one pixel sideways is a swipe, and equal positions, a plain tap,
  // do nothing.
  if (currentMouserPosX > previousMousePosX)
    MoveRight();
  else if (currentMouserPosX < previousMousePosX)
    MoveLeft();
}

void Bucket::MoveRight() {
  if (transform().position().x < kMoveLimit) StartCoroutine(RightAnimE(), "RightAnimE");
}

void Bucket::MoveLeft() {
  if (transform().position().x > -kMoveLimit) StartCoroutine(LeftAnimE(), "LeftAnimE");
}

Routine Bucket::RightAnimE() {
  return LaneMove(kLane);
}

Routine Bucket::LeftAnimE() {
  return LaneMove(-kLane);
}

Routine Bucket::LaneMove(float dx) {
  // The target is worked out from the current position, so a move begun halfway through a slide
  // would end between lanes. canMove turns such calls away; they are dropped, not queued.
  if (!canMove) co_return;
  canMove = false;
  // The child has found the move: the cue has done its work.
  if (GameObject* hint = swipeHint.get()) hint->SetActive(false);
  const Vec3 at = transform().localPosition();
  Tween::MoveTo(gameObject(), {{"position", Vec3{at.x + dx, at.y, 0}},
                               {"time", Speed},
                               {"islocal", true},
                               {"easetype", "linear"}});
  co_await WaitForSeconds(waitTime);
  canMove = true;
}

void Bucket::Restart() {
  Engine::Get().scenes().LoadScene(kScene);
}

Routine Bucket::RestartE() {
  co_await WaitForSeconds(2);
  Restart();
}

void Bucket::OnCollisionEnter2D(Collider2D& other) {
  GameObject* item = other.gameObject();
  // Tags decide: a target is worth points, a sweet ends the round, and an item with another tag is
  // left as it is.
  if (item->tag == kGood) {
    Engine::Get().Destroy(item);
    if (_miniGame1Manager) _miniGame1Manager->IncreaseScoreUpdate();
  } else if (item->tag == kBad) {
    PlayCue(MiniGameCue::Sweet);
    Engine::Get().Destroy(item);
    if (_miniGame1Manager) _miniGame1Manager->GameOver();
    Engine::Get().Destroy(gameObject());
  }
}

// ---- spawner ----------------------------------------------------------------

void ItemSpawner::Start() {
  const std::string who = Where() + ": ";
  if (items.empty()) Log::Error(who + "items is empty");
  for (size_t i = 0; i < items.size(); ++i)
    if (!items[i]) Log::Error(who + "items[" + std::to_string(i) + "] is not set");
  StartCoroutine(CollectableSpawnerE(), "CollectableSpawnerE");
}

void ItemSpawner::Update() {
  // A test aid: one item down the middle lane.
  if (Input::GetKeyDown(Key::A)) SpawnPosition1();
}

Routine ItemSpawner::CollectableSpawnerE() {
  co_await WaitForSeconds(MyConstants::NURSE_ANIM_TIME);
  for (;;) {
    // The upper bound is left out of the draw, so this gives 0, 1 or 2, and default stands for 2.
    // The loop does not look at gameOverFlag, so the end of a round does not stop it.
    switch (Random::Range(0, 3)) {
      case 0:
        SpawnPosition1();
        break;
      case 1:
        SpawnPosition2();
        break;
      default:
        SpawnPosition3();
        break;
    }
    co_await WaitForSeconds(kSpawnInterval);
  }
}

void ItemSpawner::SpawnPosition1() {
  SpawnAt(0);
}

void ItemSpawner::SpawnPosition2() {
  SpawnAt(kLane);
}

void ItemSpawner::SpawnPosition3() {
  SpawnAt(-kLane);
}

void ItemSpawner::SpawnAt(float x) {
  if (items.empty()) return;
  const GameObject* pick = items[size_t(Random::Range(0, int(items.size())))].get();
  // An unset or destroyed template: named at the start, nothing falls.
  if (!pick) return;
  // The copy lives beside the spawner so that it is drawn on the same canvas.
  GameObject* copy = Engine::Get().Instantiate(pick, gameObject()->parent());
  if (!copy) return;
  const Vec3 at = transform().position();
  copy->transform.SetPosition({x, at.y, at.z});
  copy->transform.SetLocalEulerAngles({0, 0, 0});
  // A copy of a template kept inactive would be inactive too, so it is switched on here, once it
  // is in place.
  copy->SetActive(true);
}

// ---- floor ------------------------------------------------------------------

void BottomCollider::Start() {
  _MiniGame1Manager = FindObjectOfType<MiniGame1Manager>();
  if (!_MiniGame1Manager) Log::Error(Where() + ": no MiniGame1Manager in the scene");
}

void BottomCollider::OnCollisionEnter2D(Collider2D& other) {
  GameObject* item = other.gameObject();
  // A missed target costs points while the round is on; a sweet that gets past costs nothing.
  if (item->tag == kGood && _MiniGame1Manager && !_MiniGame1Manager->gameOverFlag) {
    _MiniGame1Manager->DecreaseScoreUpdate();
    Log::Info("decrease");
  }
  // Whatever lands is removed, whatever its tag, so items do not pile up on the floor.
  Engine::Get().Destroy(item);
}

}  // namespace ht
